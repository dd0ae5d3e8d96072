// A headless OpenGL ES 1.1 context: Mesa's EGL on the surfaceless platform with a pbuffer.
#pragma once

namespace host {

class HeadlessGL {
 public:
  HeadlessGL() = default;
  ~HeadlessGL();
  HeadlessGL(const HeadlessGL&) = delete;
  HeadlessGL& operator=(const HeadlessGL&) = delete;

  // Creates the context with a width x height colour+depth pbuffer and makes it current.
  // On failure returns false and leaves a reason in Error().
  bool Create(int width, int height);
  void Destroy();
  bool MakeCurrent();
  void SwapBuffers();
  // Ends a frame as a phone's window surface would: swap, then wait for the drawing, so the
  // driver queues nothing from one frame to the next.
  void EndFrame();
  bool IsValid() const { return m_context != nullptr; }
  int Width() const { return m_width; }
  int Height() const { return m_height; }
  const char* Error() const { return m_error; }

 private:
  void* m_display = nullptr;
  void* m_surface = nullptr;
  void* m_context = nullptr;
  int m_width = 0;
  int m_height = 0;
  const char* m_error = "";
};

}  // namespace host
