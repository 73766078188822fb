# The program's icon at the icon theme's fixed sizes (cmake/Install.cmake renders them).
add_executable(render_icon ${CMAKE_CURRENT_LIST_DIR}/render_icon.cpp)
target_link_libraries(render_icon PRIVATE Qt6::Gui Qt6::Svg)
torvan_warnings(render_icon)
