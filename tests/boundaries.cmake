# The source tree's include boundaries: no library header in a game folder, platform/ free of game
# headers, no two folders including each other.
find_package(Python3 COMPONENTS Interpreter QUIET)
if(Python3_Interpreter_FOUND)
  add_test(NAME source_boundaries COMMAND ${Python3_EXECUTABLE} ${PROJECT_SOURCE_DIR}/scripts/check_boundaries.py
                                          ${PROJECT_SOURCE_DIR})
endif()
