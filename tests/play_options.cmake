# The play-your-way options in the real main scene and through the game program: tap zones steer as
# swipes do, a practice run pays and posts nothing, and the options and keys outlive a restart.
if(TARGET tv_app_parts)
  tv_test(tv_play_options_test SOURCES play_options_test.cpp DEPS tv_app_parts)
endif()
if(TARGET tollvane AND TARGET tv_core)
  tv_test(tv_play_options_run_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/play_options_run_test.cpp
          DEPS tv_core nlohmann_json::nlohmann_json)
  if(TARGET tv_play_options_run_test)
    target_compile_definitions(tv_play_options_run_test PRIVATE TOLLVANE_BIN="$<TARGET_FILE:tollvane>")
    add_dependencies(tv_play_options_run_test tollvane)
  endif()
endif()
