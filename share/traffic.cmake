# The coast station table that the traffic hub's shore side plays: data/coast.csv.
add_custom_command(OUTPUT ${TREE}/data/coast.csv
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TREE}/data
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/data/coast.csv ${TREE}/data/coast.csv
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/data/coast.csv VERBATIM)
list(APPEND TREE_OUTPUTS ${TREE}/data/coast.csv)
# The NAVTEX stations that broadcast with the coast stations: data/navtex.csv.
add_custom_command(OUTPUT ${TREE}/data/navtex.csv
  COMMAND ${CMAKE_COMMAND} -E make_directory ${TREE}/data
  COMMAND ${CMAKE_COMMAND} -E copy ${CMAKE_CURRENT_LIST_DIR}/data/navtex.csv ${TREE}/data/navtex.csv
  DEPENDS ${CMAKE_CURRENT_LIST_DIR}/data/navtex.csv VERBATIM)
list(APPEND TREE_OUTPUTS ${TREE}/data/navtex.csv)
