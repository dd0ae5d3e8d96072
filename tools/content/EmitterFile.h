// The older particle effect's stored form, written field by field in file order: the
// shape (a disc carries an animation, its spacing bytes, a count and timing), flags,
// follow factor, loop flag, the emitter animation, spawn and emission settings, the seven
// particle animations with their timing, the base rotation and the gravity fields.
#pragma once
#include <cstdint>
#include <vector>

#include "content/AnimModelFile.h"

namespace content {

// Enabled, mode (1: back and forth), loop limit (-1: none).
struct EmitterParms {
  uint8_t enabled = 0;
  uint8_t mode = 0;
  int16_t loopLimit = -1;
};

// Channels: 0 radius x, 1 radius z, 2 inner radius percent, 3 start and 4 end angle (degrees).
struct EmitterDisc {
  AnimClip anim;
  uint8_t even = 0;
  uint8_t arc = 0;
  int16_t count = 0;
  EmitterParms parms;
};

// Channels: 0 strength, 1 three direction angles in degrees (turning (0, 0, -1)).
struct EmitterField {
  AnimClip anim;
  uint8_t turnWithEmitter = 0;
  uint8_t actOnPosition = 0;
  EmitterParms parms;
};

struct OlderEmitter {
  uint8_t shapeType = 0;  // 0 point, 1 sphere, 2 cube, 3 disc (its data from disc)
  EmitterDisc disc;
  uint8_t flags = 0;      // 4: particles follow the emitter
  float followFactor = 0;  // written x 100
  uint8_t loop = 1;
  // Channels: 0 rotation quaternion, 1 translation, 2 speed along the spawn direction,
  // 3 speed in a random horizontal direction, 4 speed, 5 spread and 6 Euler angles of a
  // fixed direction, 7 particles per emission.
  AnimClip emitterAnim;
  float randomSpeed = 0;
  int16_t emissionRandom = 0;
  EmitterParms emitterTime;
  uint16_t emitInterval = 0;
  int16_t emitIntervalRandom = 0;
  EmitterParms emission;
  int16_t startDelay = 0;
  EmitterParms spawnSpeed;
  uint16_t lifetime = 30;
  int16_t lifetimeRandom = 0;
  uint8_t kind = 3;  // 3 billboard, 4 directional
  float rotationCentre[2] = {0, 0};  // written x 100
  // Colour (RGB 0-1), alpha (0-1), texture (0 id, 1 wrap s and t), texture coordinates
  // (u0, v0, u1, v1), initial size (0 size, 1 random percent), size over life, rotation
  // (degrees in the view plane).
  AnimClip particleAnims[7];
  EmitterParms particleParms[7];
  float baseRotation[3] = {0, 0, 0};
  float baseRotationRandom[3] = {0, 0, 0};
  std::vector<EmitterField> fields;
  int fieldCountOverride = -1;  // broken files

  // Constant animations of sensible values: a still point emitter of one particle a tick,
  // white opaque particles of size 1, no texture.
  OlderEmitter();
};

std::vector<uint8_t> WriteOlderEmitter(const OlderEmitter& e);

// A disc of radius 50 at the origin throwing 4 billboards a tick of texture `texture` and
// size 8 up at 3 units a tick, living 20 ticks, fading out, under gravity on the speed.
OlderEmitter SampleDiscEmitter(int texture = 30910);

}  // namespace content
