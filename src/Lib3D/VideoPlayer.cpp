/*
 * Steps a frame number by the clock and draws that frame's texture as a quad. m_frameStart doubles
 * as the state: a time while running, -1 when stopped. Update moves on at most one frame a call,
 * and Render draws m_frame whether or not the video runs.
 */
#include "Lib3D/VideoPlayer.h"

#include "Lib3D/Lib3D.h"
#include "app.h"

CVideoPlayer::CVideoPlayer()
    : m_frameCount(0), m_frame(0), m_content{0, 0, 0, 0}, m_source{0, 0, 1, 1}, m_frameStart(-1), m_loop(false) {}

CVideoPlayer::~CVideoPlayer() {}

void CVideoPlayer::SetContentWindow(int x, int y, int w, int h) {
  m_content[0] = x;
  m_content[1] = y;
  m_content[2] = w;
  m_content[3] = h;
}

void CVideoPlayer::SetSourceWindow(float u, float v, float w, float h) {
  m_source[0] = u;
  m_source[1] = v;
  m_source[2] = w;
  m_source[3] = h;
}

// Stopping and rewinding alone would leave a video that never runs: Play starts it.
void CVideoPlayer::Play(bool loop) {
  // Rewind sets m_frameStart to -1, so the clock has to be stored after it.
  Rewind();
  m_loop = loop;
  m_frameStart = GetCurrentTimeMiliseconds();
}

void CVideoPlayer::Rewind() {
  m_frameStart = -1;
  m_frame = 0;
}

void CVideoPlayer::Update() {
  if (m_frameStart < 0) return;
  const int now = GetCurrentTimeMiliseconds();
  if (now - m_frameStart <= kFrameMs) return;
  // The start moves by one frame time rather than to now, so lateness carries over: a call 200 ms
  // in moves one frame on, and the next calls catch up.
  m_frameStart += kFrameMs;
  if (++m_frame < m_frameCount) return;
  if (m_loop) {
    m_frame = 0;
  } else {
    // The last frame stays current, so Render keeps showing it after the end.
    m_frame = m_frameCount > 0 ? m_frameCount - 1 : 0;
    m_frameStart = -1;
  }
}

void CVideoPlayer::Render() {
  Lib3D* lib = g_pLib3D;
  if (!lib) return;
  CTextureInfo* info = GetTexture(static_cast<unsigned short>(m_frame), 0);
  if (!info || !info->m_texture) return;
  const float u0 = m_source[0], u1 = m_source[0] + m_source[2];
  const float v0 = m_source[1], v1 = m_source[1] + m_source[3];
  // Corners top left, top right, bottom right, bottom left; v flipped.
  float st[8] = {u0, v1, u1, v1, u1, v0, u0, v0};
  lib->Set2DTexture(info->m_texture);
  lib->paint2DModule(m_content[0], m_content[1], m_content[2], m_content[3], 0, st, 0xFFFFFF);
  lib->Flush2D();
}
