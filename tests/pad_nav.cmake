# Between runs a keyboard or a pad reaches the on-screen buttons of the real main scene: the arrows move
# a focus, Enter and A press it, and a run in play keeps the arrows for steering.
if(TARGET tv_app_parts)
  find_package(SDL2 CONFIG REQUIRED)  # the keys arrive as the window's events
  tv_test(tv_pad_nav_test SOURCES pad_nav_test.cpp DEPS tv_app_parts SDL2::SDL2)
endif()
