# The benchmark source lives with the subsystem, in src/nbdp/bench/.
# The NBDP tables file: reading and writing it with every table full.
add_executable(torvan_bench_nbdp ${PROJECT_SOURCE_DIR}/src/nbdp/bench/NbdpBench.cpp)
target_link_libraries(torvan_bench_nbdp PRIVATE torvan_nbdp benchmark::benchmark)
torvan_warnings(torvan_bench_nbdp)
