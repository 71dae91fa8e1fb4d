# Whole headless launches for the adverts and the come-back reminder: the house interstitial after
# the spared runs, closing it, and the reminder each start replaces.
if(TARGET tv_core)
  tv_launch_test(tv_adverts_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/adverts_test.cpp DEPS tv_core)
endif()
