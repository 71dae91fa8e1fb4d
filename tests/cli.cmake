# The game program driven from its command line, the way tests, checks and players use it.
tv_launch_test(tv_cli_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/cli_test.cpp)
