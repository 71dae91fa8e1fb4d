# Whole headless launches for the menu's free-reward boxes: the bar fills on the calendar of the run,
# the watch button plays the house reel, and only a reel watched to its end pays.
tv_launch_test(tv_free_rewards_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/free_rewards_test.cpp)
