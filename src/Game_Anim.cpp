// The game clock as the animation players see it (Lib3D/Lib3DGame.h).
#include "Game.h"
#include "Lib3D/Lib3DGame.h"

namespace Lib3DGame {

int GameTime() { return g_pMainGameClass ? g_pMainGameClass->m_gameTime : 0; }

int SlowMotionFactor() { return g_pMainGameClass ? g_pMainGameClass->m_slowMotionDivisor : 0; }

}  // namespace Lib3DGame
