# Load on tollvane-server over loopback: posts and board reads, 64 concurrent clients, SQLite and PostgreSQL.
if(TARGET tollvane-server)
find_package(PostgreSQL REQUIRED)
tv_bench(server_load
  SOURCES ${PROJECT_SOURCE_DIR}/bench/server_load.cpp ${PROJECT_SOURCE_DIR}/server/test_support.cpp
  DEPS tv_server PostgreSQL::PostgreSQL)
if(TARGET server_load)
  target_compile_definitions(server_load PRIVATE TV_SERVER_PROGRAM="$<TARGET_FILE:tollvane-server>")
  add_dependencies(server_load tollvane-server)
endif()
endif()
