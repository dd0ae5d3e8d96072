# Included by tests/CMakeLists.txt for the host's test executable: it runs the host itself
# against the engine library.
if(NOT TARGET test_host_host)
  return()
endif()
add_dependencies(test_host_host kalvero_host kalvero5)
target_compile_definitions(test_host_host PRIVATE KV_HOST_EXE="$<TARGET_FILE:kalvero_host>"
                           KV_ENGINE_LIBRARY="$<TARGET_FILE:kalvero5>")
# The window test plays the user on a virtual X display: it finds the window and types.
find_package(X11 REQUIRED)
target_link_libraries(test_host_host PRIVATE X11::X11 X11::Xtst)
