# The run's dialogs, item buttons and menu buttons in the real main scene, steered by clicks on their
# buttons' object paths and by the back key.
if(TARGET tv_app_parts)
  tv_test(tv_dialogs_test SOURCES dialogs_test.cpp DEPS tv_app_parts)
endif()
if(TARGET tollvane AND TARGET tv_core)
  tv_test(tv_run_dialogs_test SOURCES run_dialogs_test.cpp DEPS tv_core nlohmann_json::nlohmann_json)
  if(TARGET tv_run_dialogs_test)
    target_compile_definitions(tv_run_dialogs_test PRIVATE TOLLVANE_BIN="$<TARGET_FILE:tollvane>")
    add_dependencies(tv_run_dialogs_test tollvane)
  endif()
endif()
