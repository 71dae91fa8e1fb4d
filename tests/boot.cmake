# The boot scenes from the real content, with every component of the program registered.
if(TARGET tv_app_parts)
  tv_test(tv_boot_test SOURCES boot_scenes_test.cpp hud_layout_test.cpp DEPS tv_app_parts)
endif()
