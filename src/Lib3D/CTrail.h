// One tyre-mark ribbon: a fixed list of points, newest first, each giving two vertices a
// half-width to either side; drawn as a strip unrolled into a triangle list.
#pragma once
#include <cstdint>

#include "Lib3D/Vector.h"

struct TrailPoint {
  Vector3d pos;
  Vector3d up;
  int life;  // steps; 0 = dead
};

// 24 bytes: position, u, v, RGBA.
struct TrailVertex {
  float x, y, z;
  float u, v;
  uint8_t r, g, b, a;
};
static_assert(sizeof(TrailVertex) == 24, "trail vertex layout");

class CTrail {
 public:
  enum { kDefaultLife = 450, kDefaultTexture = 30921, kDefaultShader = 18 };
  static constexpr float kDefaultWidth = 20.0f;
  // A trail is drawn only when one of its live points is within 5,000 units of the camera.
  static constexpr float kDrawDistanceSq = 25000000.0f;

  CTrail();
  ~CTrail();
  CTrail(const CTrail&) = delete;
  CTrail& operator=(const CTrail&) = delete;

  // False when the arrays cannot be allocated (nothing is kept then).
  bool Init(int points, int shader, int texture, int life, float width, int texture2, int minSpacing);
  void SetRenderParameters(int life, float width, int shader, int texture, int texture2);
  // One step of ageing.
  void Update();
  // Feeds the wheel's contact point: true when a point was added.
  bool Update(Vector3d& position, Vector3d& up, bool force);
  void AddPoint(Vector3d& position, Vector3d& up);
  void BuildPoint(int i);
  void ModifyLife(float f);
  void Reset();
  void Render();
  void CleanUp();
  bool IsAlive() const { return m_points && m_points[0].life > 0; }

  int m_life;
  float m_width;
  int m_capacity;
  int m_capacityM1, m_capacityM1x2;
  int m_vertexCount;
  int m_indexCount;
  TrailPoint* m_points;
  TrailVertex* m_vertices;
  uint16_t* m_indices;
  int m_liveCount;
  Vector3d m_lastPosition;
  int m_texture;
  int m_texture2;
  int m_shader;
  int m_minSpacingSq;
  uint8_t m_color[4];
};
