if(TARGET tv_scene)
  tv_bench(bench_scene SOURCES scene_frame_bench.cpp DEPS tv_scene)
endif()
