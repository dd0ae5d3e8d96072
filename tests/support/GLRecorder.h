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

// One quad of a 2D batch draw: the texture bound on unit 0 (0 for an untextured draw), the
// box of its corners on screen, the box of its texture coordinates and the colour of its
// first corner.
struct DrawnQuad {
  unsigned texture = 0;
  int x0 = 0, y0 = 0, x1 = 0, y1 = 0;
  float s0 = 0, t0 = 0, s1 = 0, t1 = 0;
  unsigned char r = 0, g = 0, b = 0, a = 0;
};

// While alive, every triangle draw from client arrays of 2D positions (shorts) and byte
// colours, six vertices a quad as the 2D batch sends them, is taken apart into its quads.
// One spy at a time.
class QuadSpy {
 public:
  QuadSpy();
  ~QuadSpy();
  QuadSpy(const QuadSpy&) = delete;
  QuadSpy& operator=(const QuadSpy&) = delete;
  const std::vector<DrawnQuad>& Quads() const;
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
