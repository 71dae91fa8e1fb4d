# The shipped pickups: every holder of the track's chunk maps turns into what it should, with the
# chances its templates give.
if(TARGET tv_world AND TARGET tv_physics AND TARGET tv_render_core)
  tv_test(tv_pickup_content_test
    SOURCES ${CMAKE_CURRENT_LIST_DIR}/pickup_content_test.cpp
    DEPS tv_world tv_physics tv_render_core)
endif()
