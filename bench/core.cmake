tv_bench(core_save_bench
  SOURCES ${CMAKE_CURRENT_LIST_DIR}/core_save_bench.cpp
  DEPS tv_core tv_store)

if(TARGET tv_app_parts)
  tv_bench(core_boot_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/core_boot_bench.cpp
    DEPS tv_app_parts)
endif()
if(TARGET core_boot_bench)
  target_compile_definitions(core_boot_bench PRIVATE TV_SOURCE_DIR="${PROJECT_SOURCE_DIR}")
endif()
