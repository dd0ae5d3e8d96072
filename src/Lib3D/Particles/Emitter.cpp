/*
 * Reads a particle emitter from its stored form and creates particles from it. Load takes the
 * fields in stored order through one ItemReader and stops with a code for the stage that failed,
 * leaving what was built so far to the destructor. It then flags the textures the particles will
 * show and registers their vertex format. Spawn evaluates the emitter's curves once per call, then
 * gives each particle a place from the shape and its own random speed, size and lifetime.
 * PrepareParticle derives the animation lengths from that lifetime before the particle joins the
 * caller's queue.
 */
#include "Lib3D/Particles/Emitter.h"

#include <android/log.h>

#include <cmath>
#include <cstdlib>
#include <new>

#include "IO/File_CNT.h"
#include "IO/ItemReader.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Particles/EmitterShape.h"
#include "Lib3D/Particles/ForceFields.h"
#include "Lib3D/Particles/Particle.h"
#include "Lib3D/TexturesLibrary.h"

#define LOG_TAG "Emitter"

namespace {

constexpr float kDeg = 0.017453292f;
constexpr float kTwoPi = 6.2831853f;

// lrand48 gives 0 to 2^31 - 1, so the quotient is below 1 as a double, but the largest values
// round to exactly 1 as a float. Users must accept both ends.
float Draw() { return static_cast<float>(static_cast<double>(lrand48()) / 2147483648.0); }
// A draw between -pct and +pct, as a factor 1 + r / 100.
float RandomFactor(float pct) { return 1.0f + pct * (2.0f * Draw() - 1.0f) / 100.0f; }

// Stored values pushed to the ends of the range they feed (NaN gives lo).
int ClampTo(float v, int lo, int hi) {
  // The limits are tested before the cast because converting a float outside int's range is
  // undefined. The negated test is what catches NaN, which fails every comparison.
  if (!(v >= static_cast<float>(lo))) return lo;
  if (v >= static_cast<float>(hi)) return hi;
  return static_cast<int>(v);
}

}  // namespace

Emitter::Emitter()
    : m_shape(nullptr), m_flags(0), m_followFactor(0), m_loop(0), m_randomSpeed(0), m_emissionRandom(0),
      m_emitInterval(0), m_emitIntervalRandom(0), m_startDelay(0), m_lifetime(0), m_lifetimeRandom(0),
      m_particleKind(KIND_BILLBOARD), m_rotationCentre{0, 0}, m_parms{}, m_baseRotation{0, 0, 0},
      m_baseRotationRandom{0, 0, 0}, m_forceFields(nullptr), m_forceFieldCount(0) {
  for (ParticleAniParms& p : m_parms) p = {0, 0, -1};
}

// Also runs after a Load that stopped early: the list may be missing or hold null entries, and
// deleting null does nothing.
Emitter::~Emitter() {
  delete m_shape;
  for (int i = 0; m_forceFields && i < m_forceFieldCount; ++i) delete m_forceFields[i];
  delete[] m_forceFields;
}

int Emitter::Load(LZMAFile* file, int size) {
  if (!file) return ERR_SHAPE_TYPE;
  // A negative size means that the item runs to the end of the file.
  const int64_t left = size >= 0 ? size : static_cast<int64_t>(file->fileSize()) - file->ftell();
  ItemReader in(file, left);

  const int shapeType = in.U8();
  if (!in.ok() || shapeType > EmitterShape::TYPE_DISC) {
    __android_log_print(ANDROID_LOG_ERROR, LOG_TAG, "shape type %d", shapeType);
    return ERR_SHAPE_TYPE;
  }
  m_shape = EmitterShape::New(shapeType);
  if (!m_shape || m_shape->Load(in) < 0 || !in.ok()) return ERR_SHAPE;

  m_flags = in.U8();
  // Stored in hundredths: 150 becomes 1.5.
  m_followFactor = in.S16() / 100.0f;
  in.Skip(3);  // a byte and a short nothing reads
  m_loop = in.U8();
  if (!in.ok()) return ERR_HEADER;
  if (m_emitterAnim.load(in, nullptr, 0) < 0 || !in.ok()) return ERR_EMITTER_ANIM;

  m_randomSpeed = in.F32();
  if (!std::isfinite(m_randomSpeed)) m_randomSpeed = 0;
  // Only the low byte of the stored short is kept: 0x0164 gives 100.
  m_emissionRandom = static_cast<uint8_t>(in.S16() & 0xff);
  ReadParticleAniParms(in, m_parms[PARMS_EMITTER]);
  m_emitInterval = in.U16();
  m_emitIntervalRandom = in.S16();
  ReadParticleAniParms(in, m_parms[PARMS_EMISSION]);
  m_startDelay = in.S16();
  ReadParticleAniParms(in, m_parms[PARMS_SPAWN_SPEED]);
  m_lifetime = in.U16();
  m_lifetimeRandom = in.S16();
  m_particleKind = in.U8();
  m_rotationCentre[0] = in.S16() / 100.0f;
  m_rotationCentre[1] = in.S16() / 100.0f;
  if (!in.ok()) return ERR_SETTINGS;

  // The index is taken off the error code, so the result tells which animation failed.
  for (int i = 0; i < kParticleAnims; ++i)
    if (m_particleAnims[i].load(in, nullptr, 0) < 0 || !in.ok()) return ERR_PARTICLE_ANIM - i;
  // Stops before ANIM_ROTATION, whose settings are stored after the two rotation triples and are
  // read below. Changing this order would shift every later field.
  for (int i = 0; i < ANIM_ROTATION; ++i) ReadParticleAniParms(in, m_parms[i]);
  for (float& a : m_baseRotation) a = in.F32();
  for (float& r : m_baseRotationRandom) r = in.F32();
  ReadParticleAniParms(in, m_parms[ANIM_ROTATION]);
  if (!in.ok()) return ERR_PARTICLE_SETTINGS;
  for (int i = 0; i < 3; ++i) {
    if (!std::isfinite(m_baseRotation[i])) m_baseRotation[i] = 0;
    if (!std::isfinite(m_baseRotationRandom[i])) m_baseRotationRandom[i] = 0;
  }

  const int fields = in.U8();
  if (!in.ok()) return ERR_FIELD_DATA;
  // At least one element is requested, so a null pointer means failure even with no fields.
  m_forceFields = new (std::nothrow) ForceField*[fields > 0 ? fields : 1];
  if (!m_forceFields) return ERR_FIELD_LIST;
  // Entries are cleared before m_forceFieldCount is set, so the destructor can walk the whole list
  // if a field fails to load.
  for (int i = 0; i < fields; ++i) m_forceFields[i] = nullptr;
  m_forceFieldCount = fields;
  for (int i = 0; i < fields; ++i) {
    // The stored form has no field type: every field is a gravity field.
    m_forceFields[i] = ForceField::New(ForceField::TYPE_GRAVITY);
    if (!m_forceFields[i]) return ERR_FIELD_NEW;
    if (m_forceFields[i]->Load(in) < 0 || !in.ok()) return ERR_FIELD_DATA;
  }

  // Every texture the texture animation shows at one of its frames is wanted.
  gxAnimation& tex = m_particleAnims[ANIM_TEXTURE];
  const int frames = tex.m_frameCount > 0 ? tex.m_frameCount : 0;
  int last = -1;
  // Both ends are sampled: 4 frames give times 0, 0.25, 0.5, 0.75 and 1, and no frames give the
  // single time 0.
  for (int f = 0; f <= frames && g_pTexLib; ++f) {
    int id, s, t;
    TextureAt(frames > 0 ? static_cast<float>(f) / frames : 0.0f, id, s, t);
    // Skips a texture held over successive frames. One that returns later is flagged again.
    if (id != last && id >= 0) g_pTexLib->SetTexFlags(static_cast<unsigned short>(id), 1, 0);
    last = id;
  }
  AquireVtxFmt();
  return 0;
}

void Emitter::AquireVtxFmt() {
  const GXVtxAttrFmtList list[] = {{GXATTR_POS, GXCNT_POS_XYZ, GXTYPE_F32, 0},
                                   {GXATTR_CLR0, GXCNT_CLR_RGBA, GXTYPE_RGBA8, 0},
                                   {GXATTR_TEX0, GXCNT_TEX_ST, GXTYPE_F32, 0},
                                   {GXATTR_END, 0, 0, 0}};
  m_vtxFmt = g_pLib3D ? g_pLib3D->RegisterVtxFmt(list) : -1;
}

void Emitter::TextureAt(float t, int& id, int& wrapS, int& wrapT) {
  float v[4] = {-1, 0, 0, 0};
  EvalParticleChannel(m_particleAnims[ANIM_TEXTURE], 0, t, v);
  id = ClampTo(v[0] + 0.5f, -1, 65535);  // nearest id: curves may land a hair off
  float w[4] = {0, 0, 0, 0};
  EvalParticleChannel(m_particleAnims[ANIM_TEXTURE], 1, t, w);
  wrapS = w[0] >= 0.5f ? 1 : 0;
  wrapT = w[1] >= 0.5f ? 1 : 0;
}

// Sets how long each animation runs for this particle. With its settings enabled it is fitted to
// the lifetime: 90 frames and a loop limit of 3 give passes of 30. If the division gives 0, as for
// 2 frames and a limit of 3, one pass takes the whole lifetime. Otherwise the animation's own
// frame count is used. The particle's m_lifetime must be set before the call.
void Emitter::PrepareParticle(Particle* p) {
  for (int i = 0; i < kParticleAnims; ++i) {
    const ParticleAniParms& parms = m_parms[i];
    int length = m_particleAnims[i].m_frameCount;
    if (parms.enabled) {
      length = parms.loopLimit > 0 ? p->m_lifetime / parms.loopLimit : p->m_lifetime;
      if (length <= 0) length = p->m_lifetime;
    }
    p->m_counters[i] = {0, 0, static_cast<int16_t>(length)};
  }
}

void Emitter::Spawn(int count, ParticleQueue* queue, const CMatrix& world, int frame, int loop) {
  if (!queue) return;
  const float t = Tick(PARMS_SPAWN_SPEED, frame, loop, m_emitterAnim.m_frameCount);
  float along[4] = {0}, horizontal[4] = {0}, dirSpeed[4] = {0}, spread[4] = {0}, angles[4] = {0, 0, 0, 0};
  EvalParticleChannel(m_emitterAnim, CH_SPAWN_SPEED, t, along);
  EvalParticleChannel(m_emitterAnim, CH_HORIZONTAL_SPEED, t, horizontal);
  EvalParticleChannel(m_emitterAnim, CH_DIRECTION_SPEED, t, dirSpeed);
  EvalParticleChannel(m_emitterAnim, CH_DIRECTION_SPREAD, t, spread);
  EvalParticleChannel(m_emitterAnim, CH_DIRECTION_ANGLES, t, angles);
  CMatrix fixedDir;
  // The angles are the same for the whole batch, so the matrix is built once, ahead of the loop.
  fixedDir.RotXYZ(angles[0] * kDeg, angles[1] * kDeg, angles[2] * kDeg);

  const float tSize = Tick(ANIM_INITIAL_SIZE, frame, loop, m_particleAnims[ANIM_INITIAL_SIZE].m_frameCount);
  float size[4] = {1, 1, 0, 0}, sizeRandom[4] = {0};
  EvalParticleChannel(m_particleAnims[ANIM_INITIAL_SIZE], 0, tSize, size);
  // A size curve with one component gives square particles: the height copies the width.
  if (m_particleAnims[ANIM_INITIAL_SIZE].Dim(0) == 1) size[1] = size[0];
  EvalParticleChannel(m_particleAnims[ANIM_INITIAL_SIZE], 1, tSize, sizeRandom);

  Vector3d origin;
  world.GetTranslation(origin);
  if (m_shape) {
    // The shape gets the time and the batch size before its first SpawnParticle call.
    m_shape->SetFrame(frame, loop);
    m_shape->SetParticleCount(count);
  }
  for (int n = 0; n < count; ++n) {
    Particle* p = Particle::New(m_particleKind);
    // Ends the batch early; particles already appended stay in the queue.
    if (!p) break;
    Vector3d pos(0, 0, 0);
    if (m_shape) m_shape->SpawnParticle(pos);

    // Along the spawn direction (out from the shape's centre; up at the centre itself).
    const float len = std::sqrt(pos.x * pos.x + pos.y * pos.y + pos.z * pos.z);
    Vector3d speed = len > 0 ? Vector3d(pos.x / len, pos.y / len, pos.z / len) : Vector3d(0, 1, 0);
    speed = speed * along[0];
    // A random heading in the emitter's xz plane, so this part of the speed spreads sideways in a
    // ring.
    const float a = kTwoPi * Draw();
    speed += Vector3d(std::cos(a), 0, std::sin(a)) * horizontal[0];
    if (m_randomSpeed != 0) {
      // A uniform z with a uniform angle about it spreads directions evenly over the sphere. fmax
      // keeps a rounding error from giving sqrt a negative number.
      const float z = 2.0f * Draw() - 1.0f, phi = kTwoPi * Draw();
      const float r = std::sqrt(std::fmax(0.0f, 1.0f - z * z));
      speed += Vector3d(r * std::cos(phi), r * std::sin(phi), z) * m_randomSpeed;
    }
    if (dirSpeed[0] != 0) {
      // A cone of the spread angle about the emitter's y axis, turned by the angles.
      const float theta = spread[0] * kDeg * Draw(), phi = kTwoPi * Draw();
      const float cone[3] = {std::sin(theta) * std::cos(phi), std::cos(theta), std::sin(theta) * std::sin(phi)};
      Vector3d d;
      // Three floats are written from &d.x on, which relies on x, y and z lying next to each other
      // in Vector3d.
      fixedDir.RotateVector(&d.x, cone);
      speed += d * dirSpeed[0];
    }

    // Followers keep their place relative to the emitter: only turned, the emitter's
    // position added as they are drawn.
    if (m_flags & FLAG_FOLLOW) world.RotateVector(&p->m_position.x, &pos.x);
    else world.TransformVector(&p->m_position.x, &pos.x);
    // A speed has no position, so the translation is left out, but any scale in the world matrix
    // still changes it.
    world.RotateVector(&p->m_speed.x, &speed.x);
    p->m_origin = origin;

    // One draw serves both sides, so the proportions hold. A value of 20 gives factors from 0.8 to
    // 1.2.
    const float sizeFactor = RandomFactor(sizeRandom[0]);
    p->m_sizeFactor[0] = size[0] * sizeFactor;
    p->m_sizeFactor[1] = size[1] * sizeFactor;
    p->m_rotationCentre[0] = m_rotationCentre[0];
    p->m_rotationCentre[1] = m_rotationCentre[1];
    // Each axis has its own draw: a base of 90 with 10 percent falls between 81 and 99.
    for (int i = 0; i < 3; ++i) p->m_baseRotation[i] = m_baseRotation[i] * RandomFactor(m_baseRotationRandom[i]);
    // A lifetime of 60 with 50 percent gives 30 to 90. The clamp keeps the result within int16_t,
    // as the stored value can reach 65535, and at 1 frame or more.
    p->m_lifetime = static_cast<int16_t>(ClampTo(m_lifetime * RandomFactor(m_lifetimeRandom), 1, 32767));
    p->m_life = 0;
    PrepareParticle(p);
    queue->Append(p);
  }
}
