// The screen fade of the race: a black level the frame draws over the scene, moved by
// cut-scene actions, scripts and the race camera a step at a time.
#include "Scene/Scene.h"

void Scene::SetFade(float from, float to, int frames) {
  if (from > 0.0f) m_fadeAlpha = from;
  // No frames to spread over (a script's or an action's 0): the level is reached at once.
  if (frames <= 0) {
    m_fadeAlpha = to;
    m_fadeStep = 0.0f;
    m_fadeSteps = 0;
    return;
  }
  m_fadeStep = (to - m_fadeAlpha) / static_cast<float>(frames);
  m_fadeSteps = frames;
}
