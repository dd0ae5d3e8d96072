// What the drawing layer needs of the game, and nothing more. The game implements these
// (src/Game_Lib3D.cpp); src/Lib3D includes this header, never Game.h.
#pragma once
#include <cstdint>

class CMatrix;
class StringManager;

// The 2D layout size the game set at start-up (its width by 480).
extern int OS_SCREEN_W;
extern int OS_SCREEN_H;

class CParticlePool;

namespace Lib3DGame {

// One tick of the game's sound manager: long loads call it so the audio does not starve.
void SoundUpdate();
// The phone language the game was started with; -1 without a game.
int PhoneLanguage();
// The game's string manager; null without a game or before it is made.
StringManager* Strings();
// Half a turn of the projection in the upside-down orientations (translated for 2D).
void ApplyOrientationRot(CMatrix& m, bool translate);
// The field-of-view widening for the next perspective, eased from the current one toward
// the game's extra speed; 0 without a game.
float PerspectiveExtraSpeed(float current);
// Bytes of texture bound, counted by the game.
void AddTextureBytes(int64_t bytes);
// One indexed draw call of the render groups, counted by the game (src/Game_RenderStats.cpp).
void CountDrawElementsCall();
// Display-list meshes: the sizes of a loaded mesh's arrays (vertex bytes plus vertices,
// vertices, index bytes), from which the shared vertex buffer is sized, and the shader of
// a drawn group (ids below 30 only).
void AddMeshBufferSizes(int vertexBytesAndVerts, int vertices, int indexBytes);
void CountUsedShader(int shader);

// --- particles, mesh particles and trails (src/Game_Particles.cpp) ---
// The game clock in milliseconds; 0 without a game.
int GameTimeMs();
// Whether a state of that id is anywhere on the game's state stack; false without a game.
bool IsStateActive(int id);
// Whether the race's player car is in the air (its flag 8); false without a race or car.
bool PlayerCarAirborne();
// The race scene's mesh-particle pool; null without a race.
CParticlePool* RaceParticlePool();

}  // namespace Lib3DGame

// Animation players' clock (src/Game_Anim.cpp).
namespace Lib3DGame {
// The game clock in ms (0 without a game).
int GameTime();
// The slow-motion divisor (0 when off or without a game).
int SlowMotionFactor();
}  // namespace Lib3DGame
