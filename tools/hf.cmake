# Generators of the HF radiotelephone's installation data: the ITU channel table and the
# two-tone alarm sound.
add_executable(make_itu ${CMAKE_CURRENT_LIST_DIR}/make_itu.cpp)
torvan_warnings(make_itu)
add_executable(make_alarm ${CMAKE_CURRENT_LIST_DIR}/make_alarm.cpp)
torvan_warnings(make_alarm)
target_include_directories(make_itu PRIVATE ${CMAKE_CURRENT_LIST_DIR})
target_include_directories(make_alarm PRIVATE ${CMAKE_CURRENT_LIST_DIR})
