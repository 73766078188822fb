# Timings of the Inmarsat-B terminal: its data file, a message file and the log window.
add_executable(torvan_bench_satb ${CMAKE_CURRENT_LIST_DIR}/satb_bench.cpp)
target_link_libraries(torvan_bench_satb PRIVATE torvan_equipment benchmark::benchmark)
target_compile_definitions(torvan_bench_satb PRIVATE TORVAN_TREE="${TORVAN_TREE}")
torvan_warnings(torvan_bench_satb)
add_dependencies(torvan_bench_satb torvan_tree)
