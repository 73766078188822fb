# The Inmarsat-B terminal's installation data: data/Satbmain.dat with the LES and station lists.
# Its dialogs and menu are converted with the other terminal texts (terminal.cmake).
add_custom_command(OUTPUT ${TREE}/data/Satbmain.dat
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TREE}/data
  COMMAND make_satb ${TREE}/data/Satbmain.dat
  DEPENDS make_satb
  COMMENT "Building the Inmarsat-B data file" VERBATIM)
list(APPEND TREE_OUTPUTS ${TREE}/data/Satbmain.dat)
