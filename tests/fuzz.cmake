# libFuzzer targets for the parsers of outside data (configure with the `fuzz` preset, clang only).
# Run one on a scratch copy of its seeds, since the fuzzer adds what it finds to the folder it is given:
#   work=$(mktemp -d); cp tests/fuzz/corpus/wire/* "$work"
#   build/fuzz/tests/fuzz_wire -max_total_time=60 -artifact_prefix="$work/" "$work"
option(TV_BUILD_FUZZ "Build the libFuzzer targets (clang)" OFF)
if(TV_BUILD_FUZZ)
  foreach(pair IN ITEMS "fuzz_input_script:tv_input" "fuzz_scene_file:tv_scene" "fuzz_wire:tv_protocol"
                    "fuzz_http_head:tv_server_parse" "fuzz_offers:tv_server_parse")
    string(REPLACE ":" ";" parts ${pair})
    list(GET parts 0 name)
    list(GET parts 1 lib)
    if(TARGET ${lib})
      add_executable(${name} fuzz/${name}.cpp)
      target_link_libraries(${name} PRIVATE tv_warnings ${lib})
      target_link_options(${name} PRIVATE -fsanitize=fuzzer)
    endif()
  endforeach()
endif()
