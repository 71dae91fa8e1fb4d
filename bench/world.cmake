# The terrain: pool build at boot, and the streamer's share of a frame in play.
if(TARGET tv_world AND TARGET tv_physics AND TARGET tv_render_core)
  tv_bench(world_terrain_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/world_terrain_bench.cpp
    DEPS tv_world tv_physics tv_render_core)
endif()
