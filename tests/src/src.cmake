# Included by tests/CMakeLists.txt for the engine's frame tests: GameFrame_test.cpp counts
# the recorder's and the sound library's calls through these wraps and forwards them.
if(NOT TARGET test_src_frame)
  return()
endif()
foreach(sym _ZN16BaseSoundManager13stopAllSoundsEv _ZN12RaceRecorder9InitFrameEv _ZN12RaceRecorder4InitEibPc)
  target_link_options(test_src_frame PRIVATE "-Wl,--wrap=${sym}")
endforeach()
