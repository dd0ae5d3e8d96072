// Time spent inside the GL driver's heavy entry points (draws, clears, finish, flush): the
// engine's calls land on these definitions first, which time the driver's own. Include it in
// one file of a benchmark executable and read kvbench::g_driverNs around the frame.
#pragma once
#include <GLES/gl.h>
#include <dlfcn.h>

#include <chrono>
#include <cstdio>
#include <cstdlib>

namespace kvbench {

inline double g_driverNs = 0;

inline void* NextGL(const char* name) {
  void* p = dlsym(RTLD_NEXT, name);
  if (!p) {
    fprintf(stderr, "bench: the driver has no %s\n", name);
    std::abort();
  }
  return p;
}

struct DriverTime {
  std::chrono::steady_clock::time_point t0 = std::chrono::steady_clock::now();
  ~DriverTime() { g_driverNs += std::chrono::duration<double, std::nano>(std::chrono::steady_clock::now() - t0).count(); }
};

}  // namespace kvbench

extern "C" {
void glDrawArrays(GLenum mode, GLint first, GLsizei count) {
  static auto real = reinterpret_cast<decltype(&glDrawArrays)>(kvbench::NextGL("glDrawArrays"));
  kvbench::DriverTime t;
  real(mode, first, count);
}
void glDrawElements(GLenum mode, GLsizei count, GLenum type, const void* indices) {
  static auto real = reinterpret_cast<decltype(&glDrawElements)>(kvbench::NextGL("glDrawElements"));
  kvbench::DriverTime t;
  real(mode, count, type, indices);
}
void glClear(GLbitfield mask) {
  static auto real = reinterpret_cast<decltype(&glClear)>(kvbench::NextGL("glClear"));
  kvbench::DriverTime t;
  real(mask);
}
void glFinish() {
  static auto real = reinterpret_cast<decltype(&glFinish)>(kvbench::NextGL("glFinish"));
  kvbench::DriverTime t;
  real();
}
void glFlush() {
  static auto real = reinterpret_cast<decltype(&glFlush)>(kvbench::NextGL("glFlush"));
  kvbench::DriverTime t;
  real();
}
}
