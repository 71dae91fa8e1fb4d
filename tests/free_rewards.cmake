# Whole headless launches for the menu's free-reward boxes: the bar fills on the calendar of the run,
# the watch button plays the house reel, and only a reel watched to its end pays.
if(TARGET tollvane AND TARGET tv_core)
  tv_test(tv_free_rewards_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/free_rewards_test.cpp DEPS tv_core nlohmann_json::nlohmann_json)
  if(TARGET tv_free_rewards_test)
    target_compile_definitions(tv_free_rewards_test PRIVATE TOLLVANE_BIN="$<TARGET_FILE:tollvane>")
    add_dependencies(tv_free_rewards_test tollvane)
  endif()
endif()
