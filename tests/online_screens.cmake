# The leaderboards screen in the real main scene against a real tollvane-server seeded with players.
if(TARGET tv_app_parts AND TARGET tv_online_screens AND TARGET tollvane-server)
  tv_test(tv_online_screens_test SOURCES online_screens_test.cpp ${PROJECT_SOURCE_DIR}/server/test_support.cpp
    DEPS tv_app_parts tv_online_screens)
  tv_uses_server(tv_online_screens_test)
endif()
