# Included by fuzz/CMakeLists.txt: the race digest tests built a second time in the fuzzing
# build, whose compiler is clang, so that the race the g++ builds hold to their recorded
# digests is the same race with the other compiler (scripts/test.sh runs it after the fuzz
# targets). The engine's objects are the fuzzing build's own; only these files are added.
find_package(GTest REQUIRED)
add_executable(test_game_clang ${CMAKE_CURRENT_LIST_DIR}/DemoRaceStep_test.cpp ${CMAKE_CURRENT_LIST_DIR}/ReplayDigest_test.cpp
               ${CMAKE_SOURCE_DIR}/tests/support/TestDirs.cpp)
target_include_directories(test_game_clang PRIVATE ${CMAKE_SOURCE_DIR}/tests)
target_compile_definitions(test_game_clang PRIVATE KV_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KV_BINARY_DIR="${CMAKE_BINARY_DIR}")
target_link_libraries(test_game_clang PRIVATE kv_engine kv_content kv_hostgl GTest::gtest_main Threads::Threads)
# The demo content comes from this build's content builder.
add_dependencies(test_game_clang kvcontent)
