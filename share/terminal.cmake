# Template dialog (.dlg) and menu (.mnu) files: authored as UTF-8, converted to the
# terminal's byte charset into data/.
file(GLOB TERMINAL_TEXT_SOURCES CONFIGURE_DEPENDS
  ${CMAKE_CURRENT_SOURCE_DIR}/dlg/*.dlg ${CMAKE_CURRENT_SOURCE_DIR}/dlg/*.Dlg
  ${CMAKE_CURRENT_SOURCE_DIR}/mnu/*.mnu)
foreach(src ${TERMINAL_TEXT_SOURCES})
  get_filename_component(name ${src} NAME)
  set(out ${TREE}/data/${name})
  add_custom_command(OUTPUT ${out}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TREE}/data
    COMMAND charset ${src} ${out}
    DEPENDS charset ${src}
    COMMENT "Converting ${name}" VERBATIM)
  list(APPEND TREE_OUTPUTS ${out})
endforeach()
