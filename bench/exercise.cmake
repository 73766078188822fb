# A running exercise: what 1000 checks add to the simulator's tick.
torvan_bench_program(torvan_bench_exercise ${CMAKE_CURRENT_LIST_DIR}/exercise_bench.cpp torvan_equipment)
