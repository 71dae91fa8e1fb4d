# Steady frames of a real run allocate nothing, counted at the malloc level for the whole process.
if(TARGET tv_app_parts AND TARGET tv_core)
  tv_test(tv_frame_alloc_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/frame_alloc_test.cpp DEPS tv_app_parts)
endif()
