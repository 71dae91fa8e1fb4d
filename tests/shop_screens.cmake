# The item shop, the mystery-box screen and the free-reward boxes in the real main scene, clicked by
# their buttons' object paths.
if(TARGET tv_app_parts AND TARGET tv_meta)
  tv_test(tv_shop_screens_test SOURCES shop_screens_test.cpp DEPS tv_app_parts tv_meta)
endif()
