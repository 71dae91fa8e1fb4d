# Whole headless runs about the police pursuer: a bump into the side wall brings him near, and he
# falls back again a few seconds later.
if(TARGET tollvane AND TARGET tv_core)
  tv_test(tv_pursuer_run_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/pursuer_run_test.cpp
          DEPS tv_core nlohmann_json::nlohmann_json)
  if(TARGET tv_pursuer_run_test)
    target_compile_definitions(tv_pursuer_run_test PRIVATE TOLLVANE_BIN="$<TARGET_FILE:tollvane>")
    add_dependencies(tv_pursuer_run_test tollvane)
  endif()
endif()
