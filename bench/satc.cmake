# The Inmarsat-C terminal: status area drawing and a timer step with its scripts running.
torvan_bench_program(torvan_bench_satc ${CMAKE_CURRENT_LIST_DIR}/satc_bench.cpp torvan_equipment)
