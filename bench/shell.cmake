# The Logs window over a session's log of 1,000,000 entries: opening, the first and later sorts.
torvan_bench_program(torvan_bench_shell ${CMAKE_CURRENT_LIST_DIR}/shell_bench.cpp torvan_shell)
