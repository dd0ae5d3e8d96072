// The pool of tyre-mark trails. (First form: what the start-up makes it with.)
#pragma once

class CTrailManager {
 public:
  CTrailManager();
  ~CTrailManager();
  // Makes the pool of count trails of points each; false when it cannot be made.
  bool Init(int count, int points, int shader, int texture, int life, float width, int texture2, int minSpacing);

  // The last Init's trail and point counts, and how many times it ran.
  int m_trailCount = 0;
  int m_pointCount = 0;
  int m_initCount = 0;
};

// The one-element trail-manager array, created and deleted by Game.
extern CTrailManager* g_pTrailManager;
CTrailManager* libTrails(int n);
