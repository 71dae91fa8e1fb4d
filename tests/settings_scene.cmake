# The settings dialog in the shipped main scene, driven through the game program.
tv_launch_test(tv_settings_scene_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/settings_scene_test.cpp)
