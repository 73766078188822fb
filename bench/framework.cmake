# The graphics panel's paint at 1920 x 1080 beside a plain Qt blit of the same picture.
add_executable(torvan_bench_framework ${CMAKE_CURRENT_SOURCE_DIR}/framework_bench.cpp)
target_link_libraries(torvan_bench_framework PRIVATE torvan_equipment benchmark::benchmark)
target_compile_definitions(torvan_bench_framework PRIVATE TORVAN_TREE="${TORVAN_TREE}")
torvan_warnings(torvan_bench_framework)
add_dependencies(torvan_bench_framework torvan_tree)
