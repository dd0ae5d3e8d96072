#include "Scene/SceneObject.h"

#include <android/log.h>

#include <climits>
#include <cstdlib>
#include <cstring>

#include "Assert.h"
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

bool IsBlank(char c) { return c == '\t' || c == ' ' || c == '\r'; }

// CopyCut, then without the blanks (tabs, spaces, carriage returns) at either end.
void CopyCutTrimmed(char* out, int size, const char* begin, const char* end) {
  if (end - begin > size - 1) end = begin + (size - 1);
  while (begin < end && IsBlank(*begin)) ++begin;
  while (end > begin && IsBlank(end[-1])) --end;
  CopyCut(out, size, begin, end);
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
  for (const char* p = text;; ++p) {
    int n = 0;
    for (; *p && *p != '\n'; ++p)
      if (n < kLineSize - 1) line[n++] = *p;
    line[n] = 0;
    ParseLineAttribute(line, key, value);
    InitAttribute(key, value);
    if (!*p) break;
  }
}

void SceneObject::ParseLineAttribute(char* line, char* key, char* value) {
  key[0] = value[0] = 0;
  if (!line) return;
  const char* eq = line;
  while (*eq && *eq != '=') ++eq;
  if (!*eq) return;
  const char* end = eq + 1;
  while (*end) ++end;
  CopyCutTrimmed(key, kKeySize, line, eq);
  CopyCutTrimmed(value, kLineSize, eq + 1, end);
}

void SceneObject::InitAttribute(char* key, char* value) {
  if (!key || !value) return;
  ObjAttributes& a = m_attributes;
  // The first letter picks the keys to compare.
  switch (key[0]) {
    case 'p':
      if (Is(key, "particles")) ParseIdList(value, a.m_particles, a.m_particleCount, false, 142);
      break;
    case 's':
      if (Is(key, "sounds")) ParseIdList(value, a.m_sounds, a.m_soundCount, true, 169);
      break;
    case 'd':
      if (Is(key, "destroyable") && (Is(value, "all") || Is(value, "player"))) a.m_destroyable = 1;
      break;
    case 'i':
      if (Is(key, "invisible")) a.m_invisible = Is(value, "true");
      else if (Is(key, "ignore_in_flight")) a.m_ignoreInFlight = Is(value, "true");
      break;
    case 'c':
      if (Is(key, "collision")) a.m_staticCollision = Is(value, "static");
      break;
    case 'j':
      if (Is(key, "jump_object")) a.m_jumpObject = Is(value, "true");
      else if (Is(key, "jump_angle")) a.m_jumpAngle = JumpAngle(value);
      break;
    case 'b':
      if (Is(key, "billboard")) a.m_billboard = Is(value, "true");
      break;
    case 'a':
      if (Is(key, "activate_crash_on_landing")) a.m_crashOnLanding = Is(value, "true");
      break;
    default:
      break;
  }
}
