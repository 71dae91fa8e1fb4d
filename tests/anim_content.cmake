# The shipped runner and officer: every clip their controllers name is bound, loads, and moves only
# joints their models have.
if(TARGET tv_anim)
  tv_test(tv_anim_content_test SOURCES ${CMAKE_CURRENT_LIST_DIR}/anim_content_test.cpp
          DEPS tv_anim nlohmann_json::nlohmann_json)
endif()
