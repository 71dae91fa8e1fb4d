# The play-your-way options in the real main scene and through the game program: tap zones steer as
# swipes do, a practice run pays and posts nothing, and the options and keys outlive a restart.
if(TARGET tv_app_parts)
  find_package(SDL2 CONFIG REQUIRED)  # the item buttons' keys arrive as the window's events
  tv_test(tv_play_options_test SOURCES play_options_test.cpp DEPS tv_app_parts SDL2::SDL2)
endif()
if(TARGET tv_core)
  tv_launch_test(tv_play_options_run_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/play_options_run_test.cpp DEPS tv_core)
endif()
