#include "content/EmitterFile.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "HandBytes.h"

namespace {

using Bytes = kvtest::HandBytes;

content::AnimClip One(int frames, float value) {
  content::AnimClip c;
  c.frames = static_cast<int16_t>(frames);
  c.channels = {content::AnimChannel::Const({value})};
  return c;
}

}  // namespace

// A disc emitter with one gravity field, every field distinct, against the stored order:
// the rotation's parms come after the base rotation, not with the other six.
TEST(EmitterFile, DiscEmitterInStoredOrder) {
  content::OlderEmitter e;
  e.shapeType = 3;
  e.disc.anim = One(2, 50);
  e.disc.even = 1;
  e.disc.arc = 0;
  e.disc.count = 12;
  e.disc.parms = {1, 1, 3};
  e.flags = 4;
  e.followFactor = 0.25f;
  e.loop = 0;
  e.emitterAnim = One(40, 7);
  e.randomSpeed = 1.5f;
  e.emissionRandom = 33;
  e.emitterTime = {1, 0, -1};
  e.emitInterval = 40000;
  e.emitIntervalRandom = -5;
  e.emission = {0, 1, 2};
  e.startDelay = 9;
  e.spawnSpeed = {1, 1, 4};
  e.lifetime = 20;
  e.lifetimeRandom = 10;
  e.kind = 4;
  e.rotationCentre[0] = 0.5f;
  e.rotationCentre[1] = -1.25f;
  for (int i = 0; i < 7; ++i) {
    e.particleAnims[i] = One(10 + i, static_cast<float>(i));
    e.particleParms[i] = {static_cast<uint8_t>(i & 1), 0, static_cast<int16_t>(i)};
  }
  e.baseRotation[0] = 10;
  e.baseRotation[1] = 20;
  e.baseRotation[2] = 30;
  e.baseRotationRandom[2] = 50;
  content::EmitterField g;
  g.anim = One(3, 0.1f);
  g.turnWithEmitter = 1;
  g.actOnPosition = 0;
  g.parms = {1, 0, -1};
  e.fields = {g};

  Bytes x;
  x.u8(3).clip(2, 50).u8(1).u8(0).i16(12).parms(1, 1, 3);
  x.u8(4).i16(25).u8(0).i16(0).u8(0);
  x.clip(40, 7).f32(1.5f).i16(33).parms(1, 0, -1);
  x.i16(40000).i16(-5).parms(0, 1, 2);
  x.i16(9).parms(1, 1, 4);
  x.i16(20).i16(10).u8(4).i16(50).i16(-125);
  for (int i = 0; i < 7; ++i) x.clip(10 + i, static_cast<float>(i));
  for (int i = 0; i < 6; ++i) x.parms(i & 1, 0, i);
  x.f32(10).f32(20).f32(30).f32(0).f32(0).f32(50);
  x.parms(0, 0, 6);
  x.u8(1).clip(3, 0.1f).u8(1).u8(0).parms(1, 0, -1);
  const std::vector<uint8_t> item = content::WriteOlderEmitter(e);
  ASSERT_EQ(item.size(), x.b.size());
  for (size_t i = 0; i < item.size(); ++i) ASSERT_EQ(item[i], x.b[i]) << "byte " << i;

  // Any other shape carries no data of its own.
  e.shapeType = 0;
  const std::vector<uint8_t> point = content::WriteOlderEmitter(e);
  const size_t disc = 17 + 1 + 1 + 2 + 4;  // the animation, even, arc, count, parms
  ASSERT_EQ(point.size(), item.size() - disc);
  EXPECT_EQ(point[0], 0);
  EXPECT_EQ(point[1], 4);  // the flags at once
}
