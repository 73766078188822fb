# Generator of the NBDP terminal's default tables: the table code of the terminal itself
# writes them, so the shipped file has exactly the layout the terminal reads.
add_executable(make_nbdp ${CMAKE_CURRENT_LIST_DIR}/make_nbdp.cpp
  ${PROJECT_SOURCE_DIR}/src/nbdp/NbdpTables.cpp ${PROJECT_SOURCE_DIR}/src/framework/RecordFile.cpp
  ${PROJECT_SOURCE_DIR}/src/platform/Paths.cpp)
target_include_directories(make_nbdp PRIVATE ${CMAKE_CURRENT_LIST_DIR} ${PROJECT_SOURCE_DIR}/src)
target_link_libraries(make_nbdp PRIVATE Qt6::Core)
torvan_warnings(make_nbdp)
