# The Logs window over a session's log of 1,000,000 entries: opening, the first and later sorts.
# A virtual day with every set on: the CPU its software timers cost.
torvan_bench_program(torvan_bench_shell ${CMAKE_CURRENT_LIST_DIR}/shell_bench.cpp torvan_equipment)
add_dependencies(torvan_bench_shell torvan_tree)
