# Every real panel with its live parts and the terminal, each against a memcpy of its frame,
# at 1920 x 1080, 4K 100 % and 4K 200 %.
torvan_bench_program(torvan_bench_panels ${CMAKE_CURRENT_LIST_DIR}/panels_bench.cpp
  torvan_equipment)
