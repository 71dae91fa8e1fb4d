# The settings dialog in the shipped main scene, driven through the game program.
if(TARGET tollvane)
  tv_test(tv_settings_scene_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/settings_scene_test.cpp DEPS nlohmann_json::nlohmann_json)
  if(TARGET tv_settings_scene_test)
    target_compile_definitions(tv_settings_scene_test PRIVATE TOLLVANE_BIN="$<TARGET_FILE:tollvane>")
    add_dependencies(tv_settings_scene_test tollvane)
  endif()
endif()
