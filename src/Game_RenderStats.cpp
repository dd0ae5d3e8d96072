/*
 * Defines the render counters that Game declares and gives the drawing layer three functions that
 * add to them. Nothing here sets them back to zero, and shader numbers outside the table are not
 * counted.
 */
#include "Game.h"
#include "Lib3D/Lib3DGame.h"

int Game::s_used_shaders[Game::kNumStatShaders] = {};
int Game::s_draw_elemenst_call[Game::kNumStatShaders] = {};
int Game::s_bufferGLSize = 0;
int Game::s_bufferGLVertsNb = 0;
int Game::s_bufferGLIndexSize = 0;

void Lib3DGame::CountDrawElementsCall() { ++Game::s_draw_elemenst_call[0]; }

void Lib3DGame::AddMeshBufferSizes(int vertexBytesAndVerts, int vertices, int indexBytes) {
  Game::s_bufferGLSize += vertexBytesAndVerts;
  Game::s_bufferGLVertsNb += vertices;
  Game::s_bufferGLIndexSize += indexBytes;
}

void Lib3DGame::CountUsedShader(int shader) {
  if (shader >= 0 && shader < Game::kNumStatShaders) ++Game::s_used_shaders[shader];
}
