# The race digest tests (the scripted race and its replay) as an executable of their own over
# the engine objects of the build that makes it: the fuzzing build, whose compiler is clang
# (fuzz/CMakeLists.txt), and a Release build (tests/CMakeLists.txt) hold the race to the
# digests that the sanitized g++ build holds; scripts/test.sh runs both. Only these files
# are added to the build's own objects.
find_package(GTest REQUIRED)
function(kv_add_digest_tests name)
  set(dir ${CMAKE_SOURCE_DIR}/tests/game)
  add_executable(${name} ${dir}/DemoRaceStep_test.cpp ${dir}/ReplayDigest_test.cpp
                 ${CMAKE_SOURCE_DIR}/tests/support/TestDirs.cpp)
  target_include_directories(${name} PRIVATE ${CMAKE_SOURCE_DIR}/tests)
  target_compile_definitions(${name} PRIVATE KV_SOURCE_DIR="${CMAKE_SOURCE_DIR}" KV_BINARY_DIR="${CMAKE_BINARY_DIR}")
  target_link_libraries(${name} PRIVATE kv_engine kv_content kv_hostgl GTest::gtest_main Threads::Threads)
  # The demo content comes from this build's content builder.
  add_dependencies(${name} kvcontent)
endfunction()
