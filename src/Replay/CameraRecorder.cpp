/*
 * Keeps the camera's last known components and stores a new value only when it differs from them.
 * Recording and reading share the last values: reading at frame -1 reloads them from the start
 * values, and later reads overwrite only the components flagged for that frame, so an unchanged
 * component carries over.
 */
#include "Replay/CameraRecorder.h"

#include <new>

namespace {

// The components a vector index covers: its first value and how many.
bool Span(int vector, int& first, int& count) {
  if (vector >= 0 && vector <= 2) {
    first = 3 * vector;
    count = 3;
    return true;
  }
  if (vector == 3) {
    first = 9;
    count = 1;
    return true;
  }
  return false;
}

}  // namespace

CameraRecorder::CameraRecorder() { m_record = new (std::nothrow) Record; }

CameraRecorder::~CameraRecorder() { delete m_record; }

void CameraRecorder::Init(int) {}

void CameraRecorder::RecordVector(int vector, int frame, float x, float y, float z) {
  if (vector == kViewValue) {
    // The view number has no frame or flag: the latest call wins.
    m_view = static_cast<int>(x);
    return;
  }
  int first = 0, count = 0;
  if (!Span(vector, first, count)) return;
  const float in[3] = {x, y, z};
  for (int k = 0; k < count; ++k) {
    const int i = first + k;
    if (frame == -1) {
      m_start[i] = m_last[i] = in[k];
      if (m_record) m_record->values[i] = in[k];
    } else if (in[k] != m_last[i]) {
      m_last[i] = in[k];
      if (m_record) {
        m_record->values[i] = in[k];
        m_record->flags |= 1u << i;
      }
    }
  }
}

Vector3d CameraRecorder::GetVector(int vector, int frame) {
  if (vector == kViewValue) return Vector3d(static_cast<float>(m_view), 0.0f, 0.0f);
  int first = 0, count = 0;
  // An index that Span refuses, such as 4, reads as a default vector.
  if (!Span(vector, first, count)) return Vector3d();
  for (int k = 0; k < count; ++k) {
    const int i = first + k;
    if (frame == -1)
      m_last[i] = m_start[i];
    else if (m_record && m_record->frame == frame && (m_record->flags & (1u << i)))
      m_last[i] = m_record->values[i];
  }
  // For the field of view only the first element is filled; the other two stay 0.
  float out[3] = {};
  for (int k = 0; k < count; ++k) out[k] = m_last[first + k];
  return Vector3d(out[0], out[1], out[2]);
}
