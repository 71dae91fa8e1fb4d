# The game program driven from its command line, the way tests, checks and players use it.
if(TARGET tollvane)
  tv_test(tv_cli_test SOURCES cli_test.cpp DEPS nlohmann_json::nlohmann_json)
  if(TARGET tv_cli_test)
    target_compile_definitions(tv_cli_test PRIVATE TOLLVANE_BIN="$<TARGET_FILE:tollvane>")
    add_dependencies(tv_cli_test tollvane)
  endif()
endif()
