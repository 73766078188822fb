# The NBDP tables file: reading and writing it with every table full.
torvan_bench_program(torvan_bench_nbdp ${CMAKE_CURRENT_LIST_DIR}/nbdp_bench.cpp torvan_nbdp)
