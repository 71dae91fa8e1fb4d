# The shipped city track: every chunk map and scene sequence compiles with the real pieces, the
# ground is where the runner's rays look for it, and bad content stops the game with its line.
if(TARGET tv_world AND TARGET tv_physics AND TARGET tv_render_core)
  tv_test(tv_terrain_content_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/terrain_content_test.cpp
    DEPS tv_world tv_physics tv_render_core)
endif()
