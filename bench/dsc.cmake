# The DSC controller: a key press with the display recomposed and the panel painted.
torvan_bench_program(torvan_bench_dsc ${CMAKE_CURRENT_LIST_DIR}/dsc_bench.cpp torvan_equipment)
