# Recorded runs of the real program, played again headless.
if(TARGET tollvane AND TARGET tv_replay)
  tv_test(tv_replay_run_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/replay_run_test.cpp ${PROJECT_SOURCE_DIR}/server/test_support.cpp
    DEPS tv_core tv_replay_file)
  if(TARGET tv_replay_run_test)
    target_compile_definitions(tv_replay_run_test PRIVATE TOLLVANE_BIN="$<TARGET_FILE:tollvane>")
    add_dependencies(tv_replay_run_test tollvane)
  endif()
  tv_uses_server(tv_replay_run_test)
endif()

# A re-run inside the same game, through the program's frame loop.
if(TARGET tv_app_parts AND TARGET tv_replay)
  tv_test(tv_replay_live_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/replay_live_test.cpp DEPS tv_app_parts)
endif()

# A run recorded with a window's uneven frames, played again in a headless game.
if(TARGET tv_app_parts AND TARGET tv_replay)
  tv_test(tv_replay_window_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/replay_window_test.cpp DEPS tv_app_parts)
endif()
