# The DSC controller: a key press with the display recomposed and the panel painted.
add_executable(torvan_bench_dsc ${CMAKE_CURRENT_SOURCE_DIR}/dsc_bench.cpp)
target_link_libraries(torvan_bench_dsc PRIVATE torvan_equipment benchmark::benchmark)
target_compile_definitions(torvan_bench_dsc PRIVATE TORVAN_TREE="${TORVAN_TREE}")
torvan_warnings(torvan_bench_dsc)
add_dependencies(torvan_bench_dsc torvan_tree)
