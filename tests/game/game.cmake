# Included by tests/CMakeLists.txt for the whole-game tests: they run the host itself against
# the engine library on the demo content.
if(NOT TARGET test_game_game)
  return()
endif()
add_dependencies(test_game_game kalvero_host kalvero5 kvcontent)
target_compile_definitions(test_game_game PRIVATE KV_HOST_EXE="$<TARGET_FILE:kalvero_host>"
                           KV_ENGINE_LIBRARY="$<TARGET_FILE:kalvero5>")
