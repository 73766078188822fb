# The NBDP tables file: reading and writing it with every table full.
add_executable(torvan_bench_nbdp ${CMAKE_CURRENT_LIST_DIR}/nbdp_bench.cpp)
target_link_libraries(torvan_bench_nbdp PRIVATE torvan_nbdp benchmark::benchmark)
torvan_warnings(torvan_bench_nbdp)
