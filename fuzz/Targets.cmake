# The fuzz targets: fuzz/<name>/<name>.cpp each. Adding a reader's target is its source
# file and its name here; the fuzzing build makes fuzz_<name> and the normal suite
# replays fuzz/<name>/corpus and fuzz/<name>/regressions through the same function.
set(KV_FUZZ_TARGETS
  asset_reader
  package
  texture
  shader_settings
  light
  jni_bridge
  textures_library
  strings
  sprite
  sprite_manager
  game_config
  package_config
  profile
  results
  objects_library
  overlay
  model_factory
  type97
  road
  anim_model
  car_mesh
  colour_mask
  car_record
  host_audio
  particle_system
  older_emitter
  wav_decoder
  key_value_parser
  version_line
  object_attributes
  scene_file
  lightmap
  visibility
  level_emitters
  nav_line
  mission_resource
  scene_script
  traffic_record
  cutscene
  replay_file
)

set(KV_FUZZ_SUPPORT_SOURCES
  ${CMAKE_CURRENT_LIST_DIR}/support/FuzzTarget.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support/FuzzAssets.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support/FuzzGL.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support/FuzzPackage.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support/FuzzLevel.cpp
  ${CMAKE_CURRENT_LIST_DIR}/support/FuzzProfile.cpp)
set(KV_FUZZ_TARGET_SOURCES "")
foreach(name IN LISTS KV_FUZZ_TARGETS)
  list(APPEND KV_FUZZ_TARGET_SOURCES ${CMAKE_CURRENT_LIST_DIR}/${name}/${name}.cpp)
endforeach()
