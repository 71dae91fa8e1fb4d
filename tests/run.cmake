# Whole runs of the real game program, headless, steered by input scripts: the first run with its
# guide, and a later run whose score grows with the distance.
if(TARGET tollvane AND TARGET tv_core)
  tv_test(tv_run_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/run_test.cpp DEPS tv_core nlohmann_json::nlohmann_json)
  if(TARGET tv_run_test)
    target_compile_definitions(tv_run_test PRIVATE TOLLVANE_BIN="$<TARGET_FILE:tollvane>")
    add_dependencies(tv_run_test tollvane)
  endif()
endif()
