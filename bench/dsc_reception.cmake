# What the DSC sets do with a call they hear: one call through the hub to each model's
# reception, against the hub's bare delivery.
torvan_bench_program(torvan_bench_dsc_reception ${CMAKE_CURRENT_LIST_DIR}/dsc_reception_bench.cpp
                     torvan_dsc_reception)
