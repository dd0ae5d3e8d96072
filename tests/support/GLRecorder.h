// Records the OpenGL calls that reach the driver, for tests where a behaviour is a matter
// of calls (a cached setter issuing its call once). The recorded GL functions are defined
// in the test executable, so the engine's calls land here first; each is forwarded to the
// driver (dlsym RTLD_NEXT). Recording is off unless a GLRecorder is alive, so linking this
// into every test executable changes nothing for tests that do not use it.
#pragma once

#include <ostream>
#include <string>
#include <vector>

namespace kvtest {

struct GLCall {
  std::string fn;
  std::vector<double> args;  // enums and integers exactly, pointer arguments by value
};

// One glDrawArrays over 2D short vertices (the 2D batch's draws): its mode, whether the
// texture coordinates of unit 0 were on, the vertices (x, y) and their colours (RGBA).
struct Drawn2D {
  unsigned mode = 0;
  bool textured = false;
  std::vector<short> xy;
  std::vector<unsigned char> rgba;
};

bool operator==(const GLCall& a, const GLCall& b);
std::ostream& operator<<(std::ostream& os, const GLCall& c);

class GLRecorder {
 public:
  // Starts recording; one recorder at a time.
  GLRecorder();
  ~GLRecorder();
  GLRecorder(const GLRecorder&) = delete;
  GLRecorder& operator=(const GLRecorder&) = delete;

  const std::vector<GLCall>& Calls() const;
  // The calls of one function, in order.
  std::vector<GLCall> Calls(const std::string& fn) const;
  int Count(const std::string& fn) const;
  // The 2D draws since recording started (or the last Clear).
  const std::vector<Drawn2D>& Drawn() const;
  void Clear();
};

// While alive, glGetString(GL_EXTENSIONS) answers the given string.
class FakeGLExtensions {
 public:
  explicit FakeGLExtensions(const char* extensions);
  ~FakeGLExtensions();
  FakeGLExtensions(const FakeGLExtensions&) = delete;
  FakeGLExtensions& operator=(const FakeGLExtensions&) = delete;

 private:
  std::string m_text;
};

}  // namespace kvtest
