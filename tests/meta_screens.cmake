# The runner and hoverboard screen and the high-score screen in the real main scene, clicked by their
# buttons' object paths.
if(TARGET tv_app_parts AND TARGET tv_meta)
  tv_test(tv_meta_screens_test SOURCES meta_screens_test.cpp DEPS tv_app_parts tv_meta)
endif()
