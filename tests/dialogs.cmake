# The run's dialogs, item buttons and menu buttons in the real main scene, steered by clicks on their
# buttons' object paths and by the back key.
if(TARGET tv_app_parts)
  tv_test(tv_dialogs_test SOURCES dialogs_test.cpp DEPS tv_app_parts)
endif()
