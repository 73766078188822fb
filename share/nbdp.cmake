# The NBDP terminal's default tables, data/nbdp.dat: coast stations on ITU NBDP channels, user
# channels, a scan entry and a timer program (tools/make_nbdp.cpp).
add_custom_command(OUTPUT ${TREE}/data/nbdp.dat
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TREE}/data
  COMMAND make_nbdp ${CMAKE_CURRENT_LIST_DIR}/data/itu.csv ${TREE}/data/nbdp.dat
  DEPENDS make_nbdp ${CMAKE_CURRENT_LIST_DIR}/data/itu.csv
  COMMENT "Building the NBDP station table" VERBATIM)
list(APPEND TREE_OUTPUTS ${TREE}/data/nbdp.dat)
