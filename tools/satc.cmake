# Generator of the Inmarsat-C terminal's shipped tables: the LES list and the station list.
add_executable(make_satc ${CMAKE_CURRENT_LIST_DIR}/make_satc.cpp)
torvan_warnings(make_satc)
target_include_directories(make_satc PRIVATE ${CMAKE_CURRENT_LIST_DIR})
