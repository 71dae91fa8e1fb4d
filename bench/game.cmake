if(TARGET tv_app_parts AND TARGET tv_core)
  tv_bench(game_frame_bench SOURCES game_frame_bench.cpp DEPS tv_app_parts)
endif()
