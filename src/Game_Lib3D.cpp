// The game's side of the drawing layer's small header (Lib3D/Lib3DGame.h).
#include "Lib3D/Lib3DGame.h"

#include "Game.h"
#include "Sound/SoundManager.h"

namespace Lib3DGame {

void SoundUpdate() {
  if (g_pMainGameClass && g_pMainGameClass->m_soundManager) g_pMainGameClass->m_soundManager->update();
}

// Answers -1 while no game exists, a value callers have to tell apart from a language number.
int PhoneLanguage() { return g_pMainGameClass ? g_pMainGameClass->m_language : -1; }

StringManager* Strings() { return g_pMainGameClass ? g_pMainGameClass->m_stringManager : nullptr; }

// Without a game the matrix is left as it was passed in.
void ApplyOrientationRot(CMatrix& m, bool translate) {
  if (g_pMainGameClass) g_pMainGameClass->ApplyOrientationRot(m, translate);
}

float PerspectiveExtraSpeed(float current) {
  Game* game = g_pMainGameClass;
  if (!game) return 0.0f;
  // Eased in hundredths over 30 frames.
  const int target = static_cast<int>(game->m_extra_speed * 100.0f);
  // Both ends are cut to whole hundredths because the easing works on ints: 1.257 goes in as 125,
  // so changes below 0.01 are lost.
  const int from = static_cast<int>(current * 100.0f);
  return static_cast<float>(game->increaseNr(from, target, 30) / 100.0);
}

void AddTextureBytes(int64_t bytes) { Game::s_texture_size += bytes; }

}  // namespace Lib3DGame
