# A run in play: the whole frame without rendering (world move, runner, pursuer, camera, physics),
# heap allocations per steady frame, and the peak memory of a 60 s headless run from launch.
if(TARGET tv_app_parts AND TARGET tv_mainscreen AND TARGET tollvane)
  tv_bench(run_frame_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/run_frame_bench.cpp
    DEPS tv_app_parts tv_mainscreen)
  if(TARGET run_frame_bench)
    target_compile_definitions(run_frame_bench PRIVATE TOLLVANE_BIN="$<TARGET_FILE:tollvane>")
    add_dependencies(run_frame_bench tollvane)
  endif()
endif()

# The same frame with the coin load at its fullest: the track's coin lines and a magnet that never ends.
if(TARGET tv_app_parts AND TARGET tv_mainscreen)
  tv_bench(run_coins_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/run_coins_bench.cpp DEPS tv_app_parts tv_mainscreen)
endif()

# A run with the officer kept close behind: the logic frame and the render frame of the animated runner
# and pursuer in the real run scene.
if(TARGET tv_app_parts AND TARGET tv_mainscreen AND TARGET tv_render)
  tv_bench(run_chase_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/run_chase_bench.cpp DEPS tv_app_parts tv_mainscreen tv_render)
endif()
