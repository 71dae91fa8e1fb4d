# Interface frame cost (layout and batching of a busy screen) and glyph preparation per language.
tv_bench(tv_ui_bench SOURCES ${CMAKE_CURRENT_LIST_DIR}/ui_bench.cpp DEPS tv_ui)
