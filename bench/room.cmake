# The classroom: a DSC call from seat to seat through a real broker the benchmark starts.
find_package(Qt6 REQUIRED COMPONENTS Network)
torvan_bench_program(torvan_bench_room ${CMAKE_CURRENT_LIST_DIR}/room_bench.cpp torvan_room Qt6::Network)
target_include_directories(torvan_bench_room PRIVATE ${PROJECT_SOURCE_DIR}/tests)
target_compile_definitions(torvan_bench_room PRIVATE TORVAN_SOURCE="${PROJECT_SOURCE_DIR}")
