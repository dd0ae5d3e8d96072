// Rain, wind and thunder over the race: whether the weather is on and how strong it is now
// (it fades in over 11 seconds of logic steps, holds, and fades out again), up to 500
// streaks falling in front of the camera (one triangle each, drawn in one call) and up to
// 10 drops running down the screen. Its strength feeds the race frame's fog, the wet-road
// test and the scripts' test whether weather is active.
#pragma once

#include <cstdint>

class CMatrix;
class Scene;

class CWeatherManager {
 public:
  static constexpr int kMaxDecals = 15;
  static constexpr int kShownDecals = 10;
  static constexpr int kTypes = 3;
  enum { kRainTexture = 30001, kSnowTexture = 30002 };
  enum { kRainSprite = 9, kSnowSprite = 45 };
  // The shader applied when the renderer has none current.
  static constexpr int kFallbackShader = 51;

  // A falling streak: world position, frames left, wind per frame (world units).
  struct Drop {
    float x, y, z;
    uint8_t life;
    int8_t windX, windY;
    uint8_t spare;
  };
  // One corner of a streak's triangle.
  struct Vertex {
    float x, y, z, u, v;
  };
  // A drop on the screen: pixels, alpha 0-255, module 0-3 of the weather's sprite.
  struct Decal {
    int16_t x, y, alpha;
    uint8_t frame, spare;
  };

  CWeatherManager();
  // The test doubles of the scripts' tests replace the calls the scripts make.
  virtual ~CWeatherManager();
  CWeatherManager(const CWeatherManager&) = delete;
  CWeatherManager& operator=(const CWeatherManager&) = delete;

  // n streaks and the wind; the second argument is not used. 0, or -1 when the streak
  // array cannot be had (the weather then stays undrawn and never changes).
  int Init(int dropCount, int unused, int windAngle, int windStrength);
  // Types 0, 1 (rain) and 2; any other takes type 0's texture and shape.
  virtual void SetWeatherType(int type);
  int GetWeatherSprite() const;
  // On: waits `delay` steps, fades in, holds `duration` steps, fades out.
  virtual void Enable(int duration, int delay);
  // Fades out from strength s (held to 0..full) over s steps; 0 or less ends it at once.
  virtual void Disable(int intensity);
  // The weather is on (waiting, fading or holding): the scripts start no other.
  virtual bool IsActive() const { return m_enabled != 0; }
  // One logic step.
  virtual void Update();
  // The streaks, once per displayed frame; animate moves them on and may thunder.
  void Render(bool animate);
  void Render2DDecals();
  // Streak i anew in the spawn box in front of the camera (camera space carried into the
  // world by cameraToWorld), with the current wind.
  void RespawnDrop(int index, CMatrix* cameraToWorld);
  void RespawnDecal(int index);

  // Full strength: 11 seconds of logic steps.
  static int FullIntensity();

  Scene* m_scene = nullptr;
  int m_texture = 0;
  uint8_t m_enabled = 0;
  int m_dropCount = 0;
  int m_activeDrops = 0;
  int m_windAngleTarget = 0, m_windStrengthTarget = 0;
  int m_fallStep = 0;
  int m_windAngle = 0, m_windStrength = 0;
  // Camera space: x -2000..2000, y 0..2000, z -3000..0.
  int m_spawnBox[6] = {-2000, 2000, 0, 2000, -3000, 0};
  int m_activeDecals = 0;
  Decal m_decals[kMaxDecals] = {};
  Drop* m_drops = nullptr;
  Vertex* m_vertices = nullptr;  // three a streak
  int m_typeTextures[kTypes] = {};
  // Current strength, 0 to full.
  int m_intensity = 0;
  uint8_t m_fadingOut = 0;
  int m_type = 1;
  int m_streakHalfWidth = 0, m_streakHeight = 0;
  int m_delay = 0;
  int m_duration = 0;
  int m_thunderCounter = 0;
};
