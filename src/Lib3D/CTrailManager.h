// The pool of tyre-mark trails. (First form.)
#pragma once

class CTrailManager {
 public:
  CTrailManager();
  ~CTrailManager();
  bool Init(int count, int points, int shader, int texture, int life, float width, int texture2, int minSpacing);
};

// The one-element trail-manager array, created and deleted by Game.
extern CTrailManager* g_pTrailManager;
CTrailManager* libTrails(int n);
