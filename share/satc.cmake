# The Inmarsat-C terminal's installation data: the EGC pages data/Text1.EGC to Text3.EGC
# (copied as they stand) and the LES and station tables data/les.dat and data/station.dat
# built from their lists in share/satc/.
foreach(page Text1.EGC Text2.EGC Text3.EGC)
  add_custom_command(OUTPUT ${TREE}/data/${page}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TREE}/data
    COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/satc/${page} ${TREE}/data/${page}
    DEPENDS ${CMAKE_CURRENT_LIST_DIR}/satc/${page} VERBATIM)
  list(APPEND TREE_OUTPUTS ${TREE}/data/${page})
endforeach()
foreach(pair "les;les.csv;les.dat" "stations;stations.csv;station.dat")
  list(GET pair 0 kind)
  list(GET pair 1 src)
  list(GET pair 2 dst)
  add_custom_command(OUTPUT ${TREE}/data/${dst}
    COMMAND ${CMAKE_COMMAND} -E make_directory ${TREE}/data
    COMMAND make_satc ${kind} ${CMAKE_CURRENT_LIST_DIR}/satc/${src} ${TREE}/data/${dst}
    DEPENDS make_satc ${CMAKE_CURRENT_LIST_DIR}/satc/${src}
    COMMENT "Building the Inmarsat-C ${kind} table" VERBATIM)
  list(APPEND TREE_OUTPUTS ${TREE}/data/${dst})
endforeach()
