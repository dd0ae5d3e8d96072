// A flip-book video over a texture library of its own: frame n is texture id n of its
// package 0, shown for 66 ms each as a 2D quad.
#pragma once
#include "Lib3D/TexturesLibrary.h"

class CVideoPlayer : public TexturesLibrary {
 public:
  static constexpr int kFrameMs = 66;

  CVideoPlayer();
  ~CVideoPlayer() override;

  void SetFrameCount(int frames) { m_frameCount = frames < 0 ? 0 : frames; }
  int GetFrameCount() const { return m_frameCount; }
  int GetCurrentFrame() const { return m_frame; }
  // Layout pixels covered by the picture.
  void SetContentWindow(int x, int y, int w, int h);
  // The part of each frame's texture shown (texture coordinates; 0, 0, 1, 1 at first).
  void SetSourceWindow(float u, float v, float w, float h);

  // Rewinds and starts from frame 0.
  void Play(bool loop);
  void Stop() { m_frameStart = -1; }
  void Rewind();
  bool IsDone() const { return m_frameStart < 0; }
  // One frame on once 67 ms have passed since the current one started; at the end it
  // wraps when looping, else stops.
  void Update();
  // Draws the current frame (shader 12 unless one is forced).
  void Render();

  int m_frameCount;
  int m_frame;
  int m_content[4];
  float m_source[4];
  int m_frameStart;  // milliseconds; -1 while stopped
  bool m_loop;
};
