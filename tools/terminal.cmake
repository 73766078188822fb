# The UTF-8 to terminal charset converter of the dialog and menu files.
add_executable(charset ${CMAKE_CURRENT_SOURCE_DIR}/charset.cpp)
target_include_directories(charset PRIVATE ${PROJECT_SOURCE_DIR}/src)
torvan_warnings(charset)
