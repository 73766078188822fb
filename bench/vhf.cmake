# The VHF set's tick: timer 10 (dual watch) and the repaint of the channel display.
if(TARGET torvan_vhf)
  add_executable(torvan_bench_vhf ${CMAKE_CURRENT_LIST_DIR}/vhf_bench.cpp)
  target_link_libraries(torvan_bench_vhf PRIVATE torvan_equipment benchmark::benchmark)
  target_compile_definitions(torvan_bench_vhf PRIVATE TORVAN_TREE="${TORVAN_TREE}")
  torvan_warnings(torvan_bench_vhf)
  add_dependencies(torvan_bench_vhf torvan_tree)
endif()
