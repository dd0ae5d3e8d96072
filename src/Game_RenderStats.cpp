#include "Game.h"

int Game::s_used_shaders[Game::kNumStatShaders] = {};
int Game::s_draw_elemenst_call[Game::kNumStatShaders] = {};
int Game::s_bufferGLSize = 0;
int Game::s_bufferGLVertsNb = 0;
int Game::s_bufferGLIndexSize = 0;
