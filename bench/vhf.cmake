# The VHF set's tick: timer 10 (dual watch) and the repaint of the channel display.
if(TARGET torvan_vhf)
  torvan_bench_program(torvan_bench_vhf ${CMAKE_CURRENT_LIST_DIR}/vhf_bench.cpp torvan_equipment)
endif()
