# The traffic hub: delivery of one call, its idle cost against the timers' tick, the line parser.
torvan_bench_program(torvan_bench_traffic ${CMAKE_CURRENT_LIST_DIR}/traffic_bench.cpp
                     torvan_equipment)
