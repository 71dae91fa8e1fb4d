# The run's interface: the whole HUD with its item buttons and an open dialog laid out and batched
# each frame of a run in play, and the heap allocations of a steady frame counted at malloc.
if(TARGET tv_app_parts AND TARGET tv_mainscreen)
  tv_bench(hud_frame_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/hud_frame_bench.cpp DEPS tv_app_parts tv_mainscreen)
endif()
