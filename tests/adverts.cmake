# Whole headless launches for the adverts and the come-back reminder: the house interstitial after
# the spared runs, closing it, and the reminder each start replaces.
if(TARGET tollvane AND TARGET tv_core)
  tv_test(tv_adverts_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/adverts_test.cpp DEPS tv_core nlohmann_json::nlohmann_json)
  if(TARGET tv_adverts_test)
    target_compile_definitions(tv_adverts_test PRIVATE TOLLVANE_BIN="$<TARGET_FILE:tollvane>")
    add_dependencies(tv_adverts_test tollvane)
  endif()
endif()
