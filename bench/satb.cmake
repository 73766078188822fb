# Timings of the Inmarsat-B terminal: its data file, a message file and the log window.
torvan_bench_program(torvan_bench_satb ${CMAKE_CURRENT_LIST_DIR}/satb_bench.cpp torvan_equipment)
