# The road bonus and the balloon in the real main scene: the lift, the bonus road and the way back,
# a crash and a chest on the road, and a balloon trip from take-off to the balloon left behind.
if(TARGET tv_app_parts)
  tv_test(tv_flights_test SOURCES flights_test.cpp DEPS tv_app_parts)
endif()
