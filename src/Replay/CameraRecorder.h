// The race recorder's part for the camera: the position, look-at point and up vector (three
// floats each), the field of view and the view number. Values recorded before the start are
// the start values; after it, each component that changed goes into the camera record with
// its flag. Flags are never cleared, also not between recordings.
#pragma once

#include <cstdint>

#include "Lib3D/Vector.h"

class CameraRecorder {
 public:
  // Ten floats: position x, y, z; look-at x, y, z; up x, y, z; field of view.
  static constexpr int kValues = 10;
  static constexpr int kViewValue = 5;
  struct Record {
    int frame = 0;
    uint32_t flags = 0;
    float values[kValues] = {};
  };

  CameraRecorder();
  ~CameraRecorder();
  CameraRecorder(const CameraRecorder&) = delete;
  CameraRecorder& operator=(const CameraRecorder&) = delete;

  // Does nothing.
  void Init(int frames);
  // Vectors 0-2 take x, y, z; value 3 takes x; value 5 the integer part of x as the view
  // number. Frame -1 is before the start.
  void RecordVector(int vector, int frame, float x, float y, float z);
  // Value 5: (view, 0, 0). Before the start (frame -1) the start values, which become the
  // last values; after it the record's flagged components when its frame is this one.
  Vector3d GetVector(int vector, int frame);

  float m_last[kValues] = {};
  float m_start[kValues] = {};
  int m_view = 0;
  Record* m_record = nullptr;
};
