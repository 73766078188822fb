# Install rules and the Debian package.
#
# `cmake --install BUILD --prefix PREFIX` lays out:
#   bin/torvan, bin/torvan-drive        the programs
#   lib/ARCH/torvan/libtorvan_sound.so  the sound player module, loaded at the first sound
#   share/torvan/                       the read-only installation tree (exactly the files the
#                                       build makes, never what a run left in build/torvan)
#   share/applications, share/metainfo, share/icons/hicolor, share/man/man1, share/doc/torvan
# The programs find the tree and the module relative to their own folder, so any prefix works.
include(GNUInstallDirs)

set(TORVAN_VERSION 1.0.0)
set(TORVAN_APP_ID org.ruvaduvared.Torvan)
set(TORVAN_DATA_DIR ${CMAKE_INSTALL_DATADIR}/torvan)
# The module's private folder: under the multiarch library folder where there is one (Debian),
# so that the package needs no ldconfig call for it.
if(CMAKE_LIBRARY_ARCHITECTURE)
  set(TORVAN_MODULE_DIR lib/${CMAKE_LIBRARY_ARCHITECTURE}/torvan)
else()
  set(TORVAN_MODULE_DIR lib/torvan)
endif()
option(TORVAN_LINK_SYSTEM_FONTS
  "Install the fonts as links to the files of the Debian font packages (for the package)" OFF)

file(RELATIVE_PATH data_from_bin /p/${CMAKE_INSTALL_BINDIR} /p/${TORVAN_DATA_DIR})
file(RELATIVE_PATH module_from_bin /p/${CMAKE_INSTALL_BINDIR} /p/${TORVAN_MODULE_DIR})
target_compile_definitions(torvan_shell PRIVATE TORVAN_DATA_FROM_BIN="${data_from_bin}")
target_compile_definitions(torvan_platform PRIVATE TORVAN_MODULE_FROM_BIN="${module_from_bin}")

install(TARGETS torvan torvan-drive RUNTIME DESTINATION ${CMAKE_INSTALL_BINDIR})
install(TARGETS torvan_sound LIBRARY DESTINATION ${TORVAN_MODULE_DIR})
# The module calls nothing of the C library itself, so the linker would leave it out; a shared
# object of a package links it all the same.
target_link_options(torvan_sound PRIVATE LINKER:--push-state,--no-as-needed,-lc,--pop-state)

# The tree. With TORVAN_LINK_SYSTEM_FONTS the two fonts are links to the font packages' files
# (which the package depends on) and their licence copies are left to those packages.
set(linked_fonts "")
if(TORVAN_LINK_SYSTEM_FONTS)
  list(LENGTH TORVAN_FONT_SOURCES n)
  math(EXPR last "${n} - 1")
  foreach(i RANGE 0 ${last} 2)
    math(EXPR j "${i} + 1")
    list(GET TORVAN_FONT_SOURCES ${i} src)
    list(GET TORVAN_FONT_SOURCES ${j} dst)
    list(APPEND linked_fonts fonts/${dst})
    # Relative links, so that the tree stays whole wherever the prefix's root is mounted.
    install(CODE "
      file(RELATIVE_PATH target \"\${CMAKE_INSTALL_PREFIX}/${TORVAN_DATA_DIR}/fonts\" \"${src}\")
      set(dir \"\$ENV{DESTDIR}\${CMAKE_INSTALL_PREFIX}/${TORVAN_DATA_DIR}/fonts\")
      file(MAKE_DIRECTORY \"\${dir}\")
      file(CREATE_LINK \"\${target}\" \"\${dir}/${dst}\" SYMBOLIC)")
  endforeach()
endif()
foreach(f ${TORVAN_TREE_OUTPUTS})
  file(RELATIVE_PATH rel ${TORVAN_TREE} ${f})
  if(TORVAN_LINK_SYSTEM_FONTS AND (rel IN_LIST linked_fonts OR rel MATCHES "^fonts/.*LICENSE"))
    continue()
  endif()
  get_filename_component(dir ${rel} DIRECTORY)
  install(FILES ${f} DESTINATION ${TORVAN_DATA_DIR}/${dir})
endforeach()

# The desktop's pieces: the menu entry, the metadata, the icon (SVG and the theme's fixed sizes,
# rendered from the SVG), the manual pages and the package's documents (compressed as Debian
# wants them).
set(desktop_src ${PROJECT_SOURCE_DIR}/share/desktop)
set(desktop_out ${CMAKE_BINARY_DIR}/desktop)
set(desktop_outputs "")
foreach(size 16 22 24 32 48 64 128 256)
  set(png ${desktop_out}/icons/${size}/${TORVAN_APP_ID}.png)
  add_custom_command(OUTPUT ${png}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${desktop_out}/icons/${size}
    COMMAND render_icon ${desktop_src}/torvan.svg ${png} ${size}
    DEPENDS render_icon ${desktop_src}/torvan.svg
    COMMENT "Rendering the ${size} px icon" VERBATIM)
  list(APPEND desktop_outputs ${png})
  install(FILES ${png} DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/${size}x${size}/apps)
endforeach()
find_program(TORVAN_GZIP gzip REQUIRED)
foreach(pair "torvan.1;man/torvan.1.gz" "torvan-drive.1;man/torvan-drive.1.gz"
             "changelog;doc/changelog.gz")
  list(GET pair 0 src)
  list(GET pair 1 dst)
  add_custom_command(OUTPUT ${desktop_out}/${dst}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${desktop_out}/man ${desktop_out}/doc
    COMMAND sh -c "\"$0\" -9n -c \"$1\" > \"$2\"" ${TORVAN_GZIP} ${desktop_src}/${src}
            ${desktop_out}/${dst}
    DEPENDS ${desktop_src}/${src} VERBATIM)
  list(APPEND desktop_outputs ${desktop_out}/${dst})
endforeach()
add_custom_target(torvan_desktop ALL DEPENDS ${desktop_outputs})

install(FILES ${desktop_src}/${TORVAN_APP_ID}.desktop DESTINATION ${CMAKE_INSTALL_DATADIR}/applications)
install(FILES ${desktop_src}/${TORVAN_APP_ID}.metainfo.xml DESTINATION ${CMAKE_INSTALL_DATADIR}/metainfo)
install(FILES ${desktop_src}/torvan.svg DESTINATION ${CMAKE_INSTALL_DATADIR}/icons/hicolor/scalable/apps
        RENAME ${TORVAN_APP_ID}.svg)
install(FILES ${desktop_out}/man/torvan.1.gz ${desktop_out}/man/torvan-drive.1.gz
        DESTINATION ${CMAKE_INSTALL_MANDIR}/man1)
install(FILES ${desktop_src}/copyright ${desktop_out}/doc/changelog.gz
        DESTINATION ${CMAKE_INSTALL_DATADIR}/doc/torvan)
# The dialog and menu files are in the terminal's byte charset on purpose.
install(FILES ${desktop_src}/lintian-overrides DESTINATION ${CMAKE_INSTALL_DATADIR}/lintian/overrides
        RENAME torvan)

# The Debian package (./torvan.sh package): the libraries' packages found by dpkg-shlibdeps,
# plus the fonts the tree links to.
set(CPACK_GENERATOR DEB)
set(CPACK_PACKAGE_NAME torvan)
set(CPACK_PACKAGE_VERSION ${TORVAN_VERSION})
set(CPACK_PACKAGE_VENDOR RUVADUVARED)
set(CPACK_PACKAGE_CONTACT "RUVADUVARED <torvan@ruvaduvared.org>")
set(CPACK_PACKAGE_DESCRIPTION_SUMMARY "training simulator of a ship's GMDSS radio equipment")
set(CPACK_PACKAGE_DESCRIPTION
  "A training simulator of a ship's GMDSS radio and satellite equipment for
maritime academies: VHF and MF/HF DSC, the HF SSB radiotelephone with its
2182 kHz watch receiver, NBDP radiotelex, the Inmarsat-C and Inmarsat-B
terminals, NAVTEX, SART and EPIRB, operated on pictures of their front panels
and on character-screen terminals, with an activity log of every session.")
set(CPACK_DEBIAN_PACKAGE_SECTION education)
set(CPACK_DEBIAN_PACKAGE_PRIORITY optional)
set(CPACK_DEBIAN_PACKAGE_HOMEPAGE "https://ruvaduvared.org/torvan/")
set(CPACK_DEBIAN_PACKAGE_SHLIBDEPS ON)
set(CPACK_DEBIAN_PACKAGE_DEPENDS "fonts-dejavu-core, fonts-dseg")
set(CPACK_DEBIAN_FILE_NAME DEB-DEFAULT)
set(CPACK_DEBIAN_PACKAGE_CONTROL_STRICT_PERMISSION ON)
set(CPACK_PACKAGING_INSTALL_PREFIX /usr)
set(CPACK_STRIP_FILES ON)
set(CPACK_INSTALL_DEFAULT_DIRECTORY_PERMISSIONS
  OWNER_READ OWNER_WRITE OWNER_EXECUTE GROUP_READ GROUP_EXECUTE WORLD_READ WORLD_EXECUTE)
set(CPACK_OUTPUT_FILE_PREFIX ${CMAKE_BINARY_DIR}/package)
include(CPack)
