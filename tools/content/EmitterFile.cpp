/*
 * Fills particle emitters with constant animations and writes them as a flat byte stream. The
 * constructor gives each clip its channels, SampleDiscEmitter replaces some of them, and the
 * writer puts everything out without field tags, so the order of its calls is the format.
 */
#include "content/EmitterFile.h"

#include <cmath>

namespace content {

namespace {

// Each inner list becomes one constant channel: {{-1}, {0, 0}} gives a channel of one value and a
// channel of two.
AnimClip Constant(std::vector<std::vector<float>> channels, int16_t frames = 30) {
  AnimClip c;
  c.frames = frames;
  for (auto& values : channels) c.channels.push_back(AnimChannel::Const(std::move(values)));
  return c;
}

void Parms(ByteWriter& w, const EmitterParms& p) {
  w.u8(p.enabled);
  w.u8(p.mode);
  w.i16(p.loopLimit);
}

// Rounds to the nearest hundredth, so 0.5 is stored as 50; 16 bits limit v to about -327.68 to
// 327.67.
int16_t Hundredths(float v) { return static_cast<int16_t>(std::lround(v * 100.0f)); }

}  // namespace

OlderEmitter::OlderEmitter() {
  disc.anim = Constant({{10}, {10}, {0}, {0}, {360}});
  emitterAnim = Constant({{0, 0, 0, 1}, {0, 0, 0}, {0}, {0}, {0}, {0}, {0, 0, 0}, {1}});
  particleAnims[0] = Constant({{1, 1, 1}});
  particleAnims[1] = Constant({{1}});
  particleAnims[2] = Constant({{-1}, {0, 0}});
  particleAnims[3] = Constant({{0, 0, 1, 1}});
  particleAnims[4] = Constant({{1}, {0}});
  particleAnims[5] = Constant({{1}});
  particleAnims[6] = Constant({{0}});
}

std::vector<uint8_t> WriteOlderEmitter(const OlderEmitter& e) {
  ByteWriter w;
  w.u8(e.shapeType);
  // The disc block exists for shape 3 only, so a reader needs the shape byte to find the flags
  // after it.
  if (e.shapeType == 3) {
    WriteAnimClip(w, e.disc.anim);
    w.u8(e.disc.even);
    w.u8(e.disc.arc);
    w.i16(e.disc.count);
    Parms(w, e.disc.parms);
  }
  w.u8(e.flags);
  w.i16(Hundredths(e.followFactor));
  w.u8(0);  // two unused fields
  w.i16(0);
  w.u8(e.loop);
  WriteAnimClip(w, e.emitterAnim);
  w.f32(e.randomSpeed);
  w.i16(e.emissionRandom);
  Parms(w, e.emitterTime);
  w.u16(e.emitInterval);
  w.i16(e.emitIntervalRandom);
  Parms(w, e.emission);
  w.i16(e.startDelay);
  Parms(w, e.spawnSpeed);
  w.u16(e.lifetime);
  w.i16(e.lifetimeRandom);
  w.u8(e.kind);
  w.i16(Hundredths(e.rotationCentre[0]));
  w.i16(Hundredths(e.rotationCentre[1]));
  for (const AnimClip& a : e.particleAnims) WriteAnimClip(w, a);
  // Six timings go here; the seventh follows the base rotations.
  for (int i = 0; i < 6; ++i) Parms(w, e.particleParms[i]);
  for (float a : e.baseRotation) w.f32(a);
  for (float r : e.baseRotationRandom) w.f32(r);
  Parms(w, e.particleParms[6]);
  // The count is a single byte, so the list may hold at most 255 fields.
  w.u8(static_cast<uint8_t>(e.fieldCountOverride >= 0 ? e.fieldCountOverride : e.fields.size()));
  for (const EmitterField& f : e.fields) {
    WriteAnimClip(w, f.anim);
    w.u8(f.turnWithEmitter);
    w.u8(f.actOnPosition);
    Parms(w, f.parms);
  }
  return w.data();
}

OlderEmitter SampleDiscEmitter(int texture) {
  OlderEmitter e;
  e.shapeType = 3;
  e.disc.anim = Constant({{50}, {50}, {0}, {0}, {360}});
  e.disc.even = 1;
  e.disc.arc = 1;  // on the rim
  e.emitterAnim = Constant({{0, 0, 0, 1}, {0, 0, 0}, {0}, {0}, {3}, {0}, {0, 0, 0}, {4}});
  e.lifetime = 20;
  // Only the channel is replaced; the clip keeps its default 30 frames.
  e.particleAnims[1].channels[0] = AnimChannel::Linear(2, 1, {1, 0});
  e.particleParms[1].enabled = 1;  // the fade runs over each particle's life
  e.particleAnims[2] = Constant({{static_cast<float>(texture)}, {0, 0}});
  e.particleAnims[4] = Constant({{8}, {0}});
  EmitterField gravity;
  // Zero angles leave the direction at (0, 0, -1), so the strength acts along negative z.
  gravity.anim = Constant({{0.1f}, {0, 0, 0}});
  e.fields.push_back(gravity);
  return e;
}

}  // namespace content
