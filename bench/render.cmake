if(TARGET tv_render)
  tv_bench(render_frame_bench
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/render_frame_bench.cpp
    DEPS tv_render tv_render_core tv_scene)
endif()
