# Included by tests/CMakeLists.txt for the bridge's test executable.
if(NOT TARGET test_jni_host)
  return()
endif()

# app_test.cpp records the calls the bridge makes into these and forwards them.
foreach(sym _ZN4Game13TimerCallbackEv _Z10GameResumev _Z9GamePausev _ZN4Game13InputKeyBoardEib
        _ZN12CTouchScreen20AddMouseEventToQueueEiiiPv _ZN16BaseSoundManager20SetNativeSoundOnStopEi)
  target_link_options(test_jni_host PRIVATE "-Wl,--wrap=${sym}")
endforeach()

# The JVM test: our Java host classes compiled at build time, the engine library and libjvm.
set(kv_jvm_classes ${CMAKE_CURRENT_BINARY_DIR}/jni/classes)
find_package(Java COMPONENTS Development)
if(Java_JAVAC_EXECUTABLE)
  file(GLOB kv_java_sources CONFIGURE_DEPENDS ${CMAKE_CURRENT_SOURCE_DIR}/jni/java/net/kalvero5/*.java)
  set(kv_jvm_stamp ${kv_jvm_classes}/net/kalvero5/Kalvero5.class)
  add_custom_command(OUTPUT ${kv_jvm_stamp}
                     COMMAND ${Java_JAVAC_EXECUTABLE} -nowarn -d ${kv_jvm_classes} ${kv_java_sources}
                     DEPENDS ${kv_java_sources} VERBATIM)
  add_custom_target(kv_jvm_classes DEPENDS ${kv_jvm_stamp})
  add_dependencies(test_jni_host kv_jvm_classes)
endif()
add_dependencies(test_jni_host kalvero5)
# The JVM runs in a program of its own that the JVM test starts (it is no test itself).
add_executable(kv_jvm_child ${CMAKE_CURRENT_SOURCE_DIR}/jni/JvmChild.cpp)
target_include_directories(kv_jvm_child PRIVATE ${JNI_INCLUDE_DIRS})
target_link_libraries(kv_jvm_child PRIVATE ${CMAKE_DL_LIBS})
target_compile_definitions(kv_jvm_child PRIVATE KV_JVM_CLASSES="${kv_jvm_classes}"
                           KV_JVM_LIBRARY="${JAVA_JVM_LIBRARY}" KV_ENGINE_LIBRARY="$<TARGET_FILE:kalvero5>")
add_dependencies(test_jni_host kv_jvm_child)
target_compile_definitions(test_jni_host PRIVATE KV_JVM_CLASSES="${kv_jvm_classes}"
                           KV_JVM_LIBRARY="${JAVA_JVM_LIBRARY}" KV_ENGINE_LIBRARY="$<TARGET_FILE:kalvero5>"
                           KV_JVM_CHILD="$<TARGET_FILE:kv_jvm_child>")
