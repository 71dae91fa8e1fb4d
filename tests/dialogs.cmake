# The run's dialogs, item buttons and menu buttons in the real main scene, steered by clicks on their
# buttons' object paths and by the back key.
if(TARGET tv_app_parts)
  tv_test(tv_dialogs_test SOURCES dialogs_test.cpp DEPS tv_app_parts)
endif()
if(TARGET tv_core)
  tv_launch_test(tv_run_dialogs_test SOURCES run_dialogs_test.cpp DEPS tv_core)
endif()
# A new player's first three launches on one data folder, through every in-run dialog.
tv_launch_test(tv_player_journey_test SOURCES player_journey_test.cpp)
