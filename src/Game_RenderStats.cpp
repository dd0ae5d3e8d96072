#include "Game.h"
#include "Lib3D/Lib3DGame.h"

int Game::s_used_shaders[Game::kNumStatShaders] = {};
int Game::s_draw_elemenst_call[Game::kNumStatShaders] = {};
int Game::s_bufferGLSize = 0;
int Game::s_bufferGLVertsNb = 0;
int Game::s_bufferGLIndexSize = 0;

void Lib3DGame::CountDrawElementsCall() { ++Game::s_draw_elemenst_call[0]; }
