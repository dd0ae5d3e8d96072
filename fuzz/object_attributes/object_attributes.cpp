// The attribute text of a level object: the fuzzed file is the text (cut at its first zero
// byte, as the level's 16-bit text length allows), applied to an object once or twice; the
// attributes stay in their ranges whatever the bytes.
#include <string>
#include <vector>

#include "Scene/StaticSceneObject.h"
#include "content/ObjectAttributes.h"
#include "support/FuzzTarget.h"

namespace {

using kvfuzz::Fail;

bool Flag(uint8_t v) { return v == 0 || v == 1; }

int FuzzOne(const uint8_t* data, size_t size) {
  kvfuzz::Input in(data, size);
  std::string text(reinterpret_cast<const char*>(in.File()), in.FileSize());
  text.resize(text.size() < 65535 ? text.size() : 65535);
  StaticSceneObject o(in.U16(), in.U16());
  const int passes = in.Bool() ? 2 : 1;
  for (int p = 0; p < passes; ++p) {
    std::string copy = text;
    o.ParseObjectAttributes(copy.data());
  }
  const ObjAttributes& a = o.m_attributes;
  if (a.m_particleCount < 0 || a.m_particleCount > ObjAttributes::kMaxIds) Fail("%d particles", a.m_particleCount);
  if (a.m_soundCount < 0 || a.m_soundCount > ObjAttributes::kMaxIds) Fail("%d sounds", a.m_soundCount);
  for (int i = 0; i < a.m_soundCount; ++i)
    if (a.m_sounds[i] < 0 || a.m_sounds[i] > 186) Fail("sound id %d kept", a.m_sounds[i]);
  if (!Flag(a.m_destroyable) || !Flag(a.m_invisible) || !Flag(a.m_jumpObject) || !Flag(a.m_staticCollision) ||
      !Flag(a.m_billboard) || !Flag(a.m_ignoreInFlight) || !Flag(a.m_crashOnLanding))
    Fail("a flag other than 0 or 1");
  if (a.m_ramp != 0) Fail("the ramp flag was set by text");
  // The copy keeps the target's own billboard, crash and ramp flags.
  ObjAttributes copy;
  copy = a;
  if (copy.m_billboard || copy.m_crashOnLanding || copy.m_ramp) Fail("the copy took a flag it keeps");
  return 0;
}

void Seeds(std::vector<kvfuzz::Seed>& out) {
  auto seed = [&](const char* name, const std::string& text) {
    out.push_back({name, kvfuzz::MakeInput(std::vector<uint8_t>(text.begin(), text.end()), {0xF4, 1, 3, 0, 1})});
  };
  content::ObjectAttributeSet lamp;
  lamp.particles = {3, 5};
  lamp.sounds = {131};
  lamp.destroyable = "player";
  lamp.staticCollision = true;
  seed("destroyable_lamp", content::ObjectAttributeText(lamp));
  content::ObjectAttributeSet ramp;
  ramp.jumpObject = true;
  ramp.hasJumpAngle = true;
  ramp.jumpAngleDegrees = 30;
  ramp.ignoreInFlight = true;
  seed("jump_ramp", content::ObjectAttributeText(ramp, "\r\n"));
  content::ObjectAttributeSet sign;
  sign.billboard = true;
  sign.invisible = true;
  sign.crashOnLanding = true;
  sign.particles = {1, 2, 3, 4, 5, 6, 7};
  sign.sounds = {186, 187, -1};
  seed("lists_past_their_room", content::ObjectAttributeText(sign));
  seed("long_line", "billboard=true" + std::string(300, ' ') + "x\n" + std::string(150, 'k') + "=true");
  seed("empty", "");
}

KV_FUZZ_TARGET("object_attributes", FuzzOne, Seeds);

}  // namespace
