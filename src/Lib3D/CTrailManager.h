// The pool of tyre-mark trails: hands them to the wheels, ages them once a logic step and
// draws those near the camera. The game has one, reached as libTrails(0).
#pragma once
#include <cstdint>

class CTrail;

class CTrailManager {
 public:
  CTrailManager();
  ~CTrailManager();
  CTrailManager(const CTrailManager&) = delete;
  CTrailManager& operator=(const CTrailManager&) = delete;

  // Makes count trails of points each (a pool made before goes first); false when an
  // allocation or a trail fails.
  bool Init(int count, int points, int shader, int texture, int life, float width, int texture2, int minSpacing);
  // A free trail whose newest point is dead; else, with steal, the one whose newest point
  // is oldest, reset. Each hand-out raises the trail's generation, given through generation.
  CTrail* AllocTrail(bool steal, uint32_t* generation = nullptr);
  bool AllocTrailList(CTrail** out, int count);
  void FreeTrail(CTrail* trail);
  // Ignored when the trail has been handed out again since that generation.
  void FreeTrail(CTrail* trail, uint32_t generation);
  // Whether the holder of that generation still owns the trail.
  bool IsCurrent(const CTrail* trail, uint32_t generation) const;
  void Update();
  void Reset();
  void Render();

  CTrail** m_trails;
  uint8_t* m_inUse;
  int m_trailCount;
  int m_minSpacing;
  uint32_t* m_generations;

 private:
  int IndexOf(const CTrail* trail) const;
  CTrail* HandOut(int i, uint32_t* generation);
  void Free();
};

// The one-element trail-manager array, created and deleted by Game.
extern CTrailManager* g_pTrailManager;
CTrailManager* libTrails(int n);
