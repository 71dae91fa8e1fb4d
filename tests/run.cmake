# Whole runs of the real game program, headless, steered by input scripts: the first run with its
# guide, and a later run whose score grows with the distance.
if(TARGET tv_core)
  tv_launch_test(tv_run_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/run_test.cpp DEPS tv_core)
endif()
