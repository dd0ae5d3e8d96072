#include "Scene/SceneObject.h"

#include <android/log.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "Assert.h"
#include "Lib3D/UnicodeUtils.h"
#include "Lib3D/gxRenderGroup.h"

namespace {

const char* const kTag = "SceneObject";
// The sound pack's ids: the scene's object sounds index arrays of this many entries.
constexpr int kSoundIds = 187;

// "atoi" held to the int range.
int ToInt(const char* s) {
  const long v = std::strtol(s, nullptr, 10);
  if (v > INT_MAX) return INT_MAX;
  if (v < INT_MIN) return INT_MIN;
  return static_cast<int>(v);
}

// Comma-separated integers into a list of at most five; an empty value is one 0. More than
// five keep the first five, logged once at `line`. Sounds outside the pack are dropped.
void ParseIdList(const char* value, int* ids, int& count, bool sounds, unsigned line) {
  count = 0;
  bool overflowed = false;
  for (const char* p = value; p;) {
    const int id = ToInt(p);
    p = std::strchr(p, ',');
    if (p) ++p;
    if (sounds && (id < 0 || id >= kSoundIds)) {
      __android_log_print(ANDROID_LOG_ERROR, kTag, "sound id %d is not a sound, dropped", id);
      continue;
    }
    if (count == ObjAttributes::kMaxIds) {
      if (!overflowed) AssertFailed(__FILE__, "InitAttribute", line);
      overflowed = true;
      continue;
    }
    ids[count++] = id;
  }
}

// The launch angle of `degrees` in 2048ths of a turn, pointing down for positive values;
// held to the int range (a non-number gives 0).
int JumpAngle(const char* value) {
  const float degrees = static_cast<float>(std::atof(value));
  const float a = degrees * -0.017453292f * 2048.0f / 6.2831855f;
  if (!(a == a)) return 0;
  if (a >= 2147483648.0f) return INT_MAX;
  if (a < -2147483648.0f) return INT_MIN;
  return static_cast<int>(a);
}

bool Is(const char* value, const char* word) { return std::strcmp(value, word) == 0; }

// Copies at most size - 1 bytes of [begin, end) and ends the copy.
void CopyCut(char* out, int size, const char* begin, const char* end) {
  size_t n = static_cast<size_t>(end - begin);
  if (n > static_cast<size_t>(size - 1)) n = static_cast<size_t>(size - 1);
  std::memcpy(out, begin, n);
  out[n] = 0;
}

}  // namespace

ObjAttributes& ObjAttributes::operator=(const ObjAttributes& o) {
  m_particleCount = o.m_particleCount;
  m_soundCount = o.m_soundCount;
  for (int i = 0; i < kMaxIds; ++i) {
    m_particles[i] = o.m_particles[i];
    m_sounds[i] = o.m_sounds[i];
  }
  m_destroyable = o.m_destroyable;
  m_invisible = o.m_invisible;
  m_jumpObject = o.m_jumpObject;
  m_staticCollision = o.m_staticCollision;
  m_jumpAngle = o.m_jumpAngle;
  m_ignoreInFlight = o.m_ignoreInFlight;
  return *this;
}

SceneObject::SceneObject(int modelId, int index)
    : m_ids(static_cast<uint32_t>(modelId & 0xFFFF) | static_cast<uint32_t>(index & 0xFFF) << 16),
      m_sceneIndex(index) {
  m_transform.LoadIdentity();
}

SceneObject::~SceneObject() { delete m_renderItem; }

void SceneObject::Update() { CGameObject::Update(); }

void SceneObject::ParseObjectAttributes(char* text) {
  if (!text) return;
  char line[kLineSize], key[kKeySize], value[kLineSize];
  const char* start = text;
  for (;;) {
    const char* end = std::strchr(start, '\n');
    const char* stop = end ? end : start + std::strlen(start);
    CopyCut(line, kLineSize, start, stop);
    ParseLineAttribute(line, key, value);
    InitAttribute(key, value);
    if (!end) break;
    start = end + 1;
  }
}

void SceneObject::ParseLineAttribute(char* line, char* key, char* value) {
  key[0] = value[0] = 0;
  const char* eq = line ? std::strchr(line, '=') : nullptr;
  if (!eq) return;
  CopyCut(key, kKeySize, line, eq);
  CopyCut(value, kLineSize, eq + 1, eq + 1 + std::strlen(eq + 1));
  trim(key);
  trim(value);
}

void SceneObject::InitAttribute(char* key, char* value) {
  if (!key || !value) return;
  ObjAttributes& a = m_attributes;
  if (Is(key, "particles")) ParseIdList(value, a.m_particles, a.m_particleCount, false, 142);
  else if (Is(key, "sounds")) ParseIdList(value, a.m_sounds, a.m_soundCount, true, 169);
  else if (Is(key, "destroyable")) a.m_destroyable = Is(value, "all") || Is(value, "player") ? 1 : a.m_destroyable;
  else if (Is(key, "invisible")) a.m_invisible = Is(value, "true");
  else if (Is(key, "collision")) a.m_staticCollision = Is(value, "static");
  else if (Is(key, "jump_object")) a.m_jumpObject = Is(value, "true");
  else if (Is(key, "jump_angle")) a.m_jumpAngle = JumpAngle(value);
  else if (Is(key, "ignore_in_flight")) a.m_ignoreInFlight = Is(value, "true");
  else if (Is(key, "billboard")) a.m_billboard = Is(value, "true");
  else if (Is(key, "activate_crash_on_landing")) a.m_crashOnLanding = Is(value, "true");
}
