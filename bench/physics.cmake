if(TARGET tv_physics)
  tv_bench(physics_step_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/physics_step_bench.cpp
    DEPS tv_physics)
endif()
