# Generator of the Inmarsat-B terminal's default data file, written through the terminal's own
# writer.
add_executable(make_satb ${CMAKE_CURRENT_LIST_DIR}/make_satb.cpp)
target_link_libraries(make_satb PRIVATE torvan_satb_data)
torvan_warnings(make_satb)
