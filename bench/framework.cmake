# The graphics panel's paint at 1920 x 1080 beside a memcpy of the frame.
torvan_bench_program(torvan_bench_framework ${CMAKE_CURRENT_LIST_DIR}/framework_bench.cpp
  torvan_equipment)
