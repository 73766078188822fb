# NAVTEX reception: one message received and printed, and a week of coast station broadcasts.
torvan_bench_program(torvan_bench_navtex_reception
                     ${CMAKE_CURRENT_LIST_DIR}/navtex_reception_bench.cpp torvan_equipment)
