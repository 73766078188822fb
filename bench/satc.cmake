# The Inmarsat-C terminal: status area drawing and a timer step with its scripts running.
add_executable(torvan_bench_satc ${CMAKE_CURRENT_LIST_DIR}/satc_bench.cpp)
target_link_libraries(torvan_bench_satc PRIVATE torvan_equipment benchmark::benchmark)
target_compile_definitions(torvan_bench_satc PRIVATE TORVAN_TREE="${TORVAN_TREE}")
torvan_warnings(torvan_bench_satc)
add_dependencies(torvan_bench_satc torvan_tree)
