// Particle effects, mesh pieces and the tyre-mark texture of the general package: the
// particle systems 30800-30808 (dust, puffs, nitro flames 1-3, tyre smoke), the spark and
// debris meshes 510-513, their sprites and texture 30921 of the trails.
#include <cmath>

#include "DemoStep.h"
#include "GeneralModels.h"
#include "GeneralTextures.h"
#include "content/MeshFile.h"
#include "content/ParticleSystemFile.h"
#include "content/TextureStream.h"

namespace {

using content::ParticleRecord;
using content::QuadMeshBuilder;

// Draws the effect sprites in code and fills in the particle records and small box meshes that go
// with them. Textures are appended to the shared GeneralTextures list, while systems and meshes
// are stored by id in GeneralModels. The two are tied only by texture id, so an id changed here
// must change in both the record and its picture.
constexpr uint16_t kTexPuff = 30910, kTexFlame = 30911, kTexDust = 30912, kTexTyreMark = 30921;
constexpr uint16_t kTexBadge = demo::kTexFormatsFirst + 3;

// A soft disc of the colour, alpha falling off towards the rim.
std::vector<uint8_t> Sprite(uint8_t r, uint8_t g, uint8_t b) {
  const int n = 32;
  std::vector<uint8_t> px(n * n * 4);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      // Samples at texel centres, so the disc is symmetrical: x = 0 gives -0.97 and x = 31 gives
      // 0.97.
      const float dx = (x + 0.5f) / n * 2 - 1, dy = (y + 0.5f) / n * 2 - 1;
      // The corners lie more than 1 from the centre. Without the clamp their alpha would be
      // negative, which can't be converted to a byte reliably.
      const float a = std::fmax(0.0f, 1.0f - std::sqrt(dx * dx + dy * dy));
      uint8_t* p = &px[(y * n + x) * 4];
      p[0] = r, p[1] = g, p[2] = b, p[3] = static_cast<uint8_t>(255 * a);
    }
  return content::TextureStreamRGBA8(n, n, px);
}

// Dark rubber across the ribbon (v), fading at its edges.
std::vector<uint8_t> TyreMark() {
  const int n = 16;
  std::vector<uint8_t> px(n * n * 4);
  for (int y = 0; y < n; ++y)
    for (int x = 0; x < n; ++x) {
      uint8_t* p = &px[(y * n + x) * 4];
      // Pairs of columns alternate: 0 and 1 are dark, 2 and 3 lighter, and so on.
      const bool tread = (x / 2) % 2 == 0;
      p[0] = p[1] = p[2] = tread ? 20 : 45;
      p[3] = static_cast<uint8_t>(y == 0 || y == n - 1 ? 60 : 200);
    }
  return content::TextureStreamRGBA8(n, n, px);
}

ParticleRecord Smoke(uint16_t texture, int grey) {
  ParticleRecord r;
  r.spread = 12;
  r.speedMin = 1, r.speedMax = 3;
  r.lifeMin = 20, r.lifeMax = 40;
  r.elevation = 70, r.elevationRange = 40, r.headingRange = 360;
  // Alpha starts and ends at 0, so puffs neither pop in nor vanish abruptly.
  r.alphaStart = 0, r.alphaMidMin = 140, r.alphaMidMax = 200, r.alphaEnd = 0, r.alphaMidTime = 6;
  // One grey for all the colour stages: only alpha and size change over a puff's life.
  for (int c = 0; c < 3; ++c) r.colorStart[c] = r.colorEnd[c] = r.colorMidMin[c] = r.colorMidMax[c] = grey;
  r.textureId = texture;
  r.sizeStartMin = 10, r.sizeStartMax = 16, r.sizeEndMin = 40, r.sizeEndMax = 60;
  r.emissionRate = 4, r.spinRange = 180;
  r.startDelay = 1;
  return r;
}

// A flame along -x of its car, drifting back; level 1 to 3 grow longer and hotter.
ParticleRecord Flame(int level) {
  ParticleRecord r;
  r.spread = 2;
  // Level 1 lives 6 to 10, level 3 lives 10 to 16; emission rate and drift rise with the level
  // too.
  r.lifeMin = 4 + 2 * level, r.lifeMax = 7 + 3 * level;
  r.alphaStart = 255, r.alphaEnd = 0;
  r.colorStart[0] = 255, r.colorStart[1] = 200, r.colorStart[2] = 90;
  r.colorEnd[0] = 255, r.colorEnd[1] = 60, r.colorEnd[2] = 20;
  r.textureId = kTexFlame;
  r.blend = 1;
  r.sizeStartMin = 6 + 2 * level, r.sizeStartMax = 9 + 2 * level, r.sizeEndMin = 2, r.sizeEndMax = 4;
  r.emissionRate = 10 * level, r.spinRange = 40;
  r.startDelay = 1;
  r.driftStep = 4 + 2 * level;
  r.direction[0] = -1;
  return r;
}

std::vector<uint8_t> Piece(float size, const uint8_t tint[4]) {
  QuadMeshBuilder b;
  b.Group(1, {{kTexBadge, 1}}, false);
  // Centred on the origin, with sides in the ratio 4:2:1; size 4 gives 8 by 4 by 2.
  const float lo[3] = {-size, -size / 2, -size / 4}, hi[3] = {size, size / 2, size / 4};
  b.Box(lo, hi, false, tint);
  return content::WriteType97(b.Build());
}

}  // namespace

KV_DEMO_STEP(46, "particles") {
  (void)ctx;
  auto& textures = demo::GeneralTextures();
  // push_back doesn't look for an existing id, so running this step twice would list these
  // textures twice.
  textures.push_back({kTexPuff, Sprite(230, 230, 230)});
  textures.push_back({kTexFlame, Sprite(255, 170, 60)});
  textures.push_back({kTexDust, Sprite(190, 160, 110)});
  textures.push_back({kTexTyreMark, TyreMark()});

  auto& models = demo::GeneralModels();
  models[30800] = content::WriteParticleSystem({Smoke(kTexDust, 170)});
  // Leaves out 30803 to 30805, which the loop below fills with the flames.
  for (int id : {30801, 30802, 30806, 30807}) models[static_cast<uint16_t>(id)] = content::WriteParticleSystem({Smoke(kTexPuff, 200)});
  for (int level = 1; level <= 3; ++level) {
    std::vector<ParticleRecord> records = {Flame(level)};
    // Only the strongest flame has a second record, which adds dark smoke to the same system.
    if (level == 3) records.push_back(Smoke(kTexPuff, 120));
    models[static_cast<uint16_t>(30802 + level)] = content::WriteParticleSystem(records);
  }
  ParticleRecord tyre = Smoke(kTexPuff, 235);
  // Starts from the common smoke, then emits faster (6, not 4), at a lower elevation, and swells
  // to 60-90 instead of 40-60.
  tyre.emissionRate = 6, tyre.elevation = 20, tyre.sizeEndMin = 60, tyre.sizeEndMax = 90;
  models[30808] = content::WriteParticleSystem({tyre});

  const uint8_t sparks[4] = {255, 220, 120, 255}, glass[4] = {170, 210, 255, 255}, metal[4] = {150, 150, 160, 255},
                dark[4] = {60, 60, 60, 255};
  models[510] = Piece(2, sparks);
  models[511] = Piece(4, glass);
  models[512] = Piece(6, metal);
  models[513] = Piece(5, dark);
  return true;
}
