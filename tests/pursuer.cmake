# Whole headless runs about the police pursuer: a bump into the side wall brings him near, and he
# falls back again a few seconds later.
if(TARGET tv_core)
  tv_launch_test(tv_pursuer_run_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/pursuer_run_test.cpp DEPS tv_core)
endif()
