tv_bench(core_save_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/core_save_bench.cpp
  DEPS tv_core tv_store)
