# libFuzzer targets for the parsers of outside data (configure with the `fuzz` preset, clang only).
# Run one on a scratch copy of its seeds, since the fuzzer adds what it finds to the folder it is given:
#   work=$(mktemp -d); cp tests/fuzz/corpus/wire/* "$work"
#   build/fuzz/tests/fuzz_wire -max_total_time=60 -artifact_prefix="$work/" "$work"
option(TV_BUILD_FUZZ "Build the libFuzzer targets (clang)" OFF)
if(TV_BUILD_FUZZ)
  # `fuzz_all` builds every target below (the fuzz build preset asks for it), so a new target needs only
  # its line here and its entry in .ci/run's loop.
  add_custom_target(fuzz_all)
  foreach(pair IN ITEMS "fuzz_input_script:tv_input" "fuzz_scene_file:tv_scene" "fuzz_wire:tv_protocol"
                    "fuzz_http_head:tv_server_parse" "fuzz_offers:tv_server_parse"
                    "fuzz_picture:tv_net" "fuzz_kv_store:tv_store" "fuzz_device_id:tv_device"
                    "fuzz_command_line:tv_app_options" "fuzz_profile_load:tv_core" "fuzz_chunk_map:tv_world"
                    "fuzz_anim_clip:tv_anim" "fuzz_animator:tv_anim" "fuzz_sound_recipe:tv_audio_synth"
                    "fuzz_materials:tv_render_core" "fuzz_palette:tv_render_core" "fuzz_sprites:tv_ui"
                    "fuzz_markup:tv_text" "fuzz_power_up_table:tv_runner"
                    "fuzz_countries:tv_server_parse" "fuzz_geocode_xml:tv_xml" "fuzz_replay:tv_replay_file"
                    "fuzz_key_bindings:tv_input")
    string(REPLACE ":" ";" parts ${pair})
    list(GET parts 0 name)
    list(GET parts 1 lib)
    if(TARGET ${lib})
      add_executable(${name} fuzz/${name}.cpp)
      target_link_libraries(${name} PRIVATE tv_warnings ${lib})
      target_link_options(${name} PRIVATE -fsanitize=fuzzer)
      target_compile_definitions(${name} PRIVATE TV_CONTENT_DIR="${PROJECT_SOURCE_DIR}/content")
      add_dependencies(fuzz_all ${name})
    endif()
  endforeach()
endif()
