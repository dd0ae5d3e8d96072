# Included by tests/CMakeLists.txt for the whole-game tests: they run the host itself against
# the engine library on the demo content.
if(NOT TARGET test_game_game)
  return()
endif()
add_dependencies(test_game_game kalvero_host kalvero5 kvcontent)
target_compile_definitions(test_game_game PRIVATE KV_HOST_EXE="$<TARGET_FILE:kalvero_host>"
                           KV_ENGINE_LIBRARY="$<TARGET_FILE:kalvero5>")

# The random-input run plays 20,000 frames through the sanitized host: alone it takes 5-8
# minutes, and on a loaded machine more than the suite's default limit. Its own limit is set
# after the discovered tests are read, as discovery makes the test names only at build time.
file(WRITE ${CMAKE_CURRENT_BINARY_DIR}/game_timeouts.cmake
     "set_tests_properties(\"game:RandomPlay.TwentyThousandFramesOfAnyInputEndCleanly\" PROPERTIES TIMEOUT 1800)\n")
set_property(DIRECTORY APPEND PROPERTY TEST_INCLUDE_FILES ${CMAKE_CURRENT_BINARY_DIR}/game_timeouts.cmake)
