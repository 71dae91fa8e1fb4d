# The last crash's reel: what recording it costs a frame in play (and that it allocates nothing), and a
# frame while the crash is watched.
if(TARGET tv_app_parts AND TARGET tv_mainscreen)
  tv_bench(watch_reel_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/watch_reel_bench.cpp DEPS tv_app_parts tv_mainscreen)
endif()
