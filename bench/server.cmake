# Load on tollvane-server over loopback: posts and board reads, 64 concurrent clients, SQLite and PostgreSQL.
if(TARGET tollvane-server)
find_package(PostgreSQL REQUIRED)
tv_bench(server_load
  SOURCES ${PROJECT_SOURCE_DIR}/bench/server_load.cpp ${PROJECT_SOURCE_DIR}/server/test_support.cpp
  DEPS tv_server PostgreSQL::PostgreSQL)
tv_uses_server(server_load)
endif()
