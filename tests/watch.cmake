# The last crash watched again in the real main scene: from the continue offer and from the result
# screens, back to where the player was with the run and the profile untouched.
if(TARGET tv_app_parts)
  tv_test(tv_watch_crash_test SOURCES watch_crash_test.cpp DEPS tv_app_parts nlohmann_json::nlohmann_json)
endif()
