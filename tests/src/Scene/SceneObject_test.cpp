// The attribute text of a level object: its keys and values, the lines' and lists' limits,
// and what the copy of attributes leaves alone.
#include "Scene/SceneObject.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Scene/StaticSceneObject.h"
#include "content/ObjectAttributes.h"
#include "support/LogCapture.h"

namespace {

// Parses on a throwaway object and returns a copy of its attributes. Taking the text by value
// gives the parser its own writable, null-terminated buffer, so the string literals the cases pass
// are never handed to it. The returned copy has to carry the billboard and crash flags, although
// assignment between two sets leaves them out.
ObjAttributes Parse(std::string text) {
  StaticSceneObject o(7, 3);
  o.ParseObjectAttributes(text.data());
  return o.m_attributes;
}

// Only the first `count` ids are compared, so what lies in the unused slots doesn't matter; a
// count of 0 gives an empty list.
std::vector<int> Ids(const int* ids, int count) { return std::vector<int>(ids, ids + count); }

// Keys and values match case-sensitively: `billboard=TRUE` and `Billboard=true` both leave the
// flag at 0. An empty list item reads as id 0, so `particles=4,` gives 4 and 0. Angles are stored
// negated, at 2048 units a turn and cut toward zero: 30 degrees is 170.67 units, kept as -170, and
// -45.5 becomes 258.
TEST(ObjectAttributes, KeysSetTheirAttributesExactlyAsWritten) {
  struct Case {
    const char* text;
    std::vector<int> particles, sounds;
    int invisible, billboard, destroyable, collision, jump, jumpAngle, ignoreInFlight, crashOnLanding;
  } cases[] = {
      {"particles=3, 5\n  invisible =  true \r\nbillboard=TRUE", {3, 5}, {}, 1, 0, 0, 0, 0, 0, 0, 0},
      {"jump_angle=90", {}, {}, 0, 0, 0, 0, 0, -512, 0, 0},
      {"jump_angle = 30\njump_object=true", {}, {}, 0, 0, 0, 0, 1, -170, 0, 0},
      {"jump_angle=-45.5", {}, {}, 0, 0, 0, 0, 0, 258, 0, 0},
      {"particles 3\ninvisible true", {}, {}, 0, 0, 0, 0, 0, 0, 0, 0},  // no "=": nothing
      {"sounds=", {}, {0}, 0, 0, 0, 0, 0, 0, 0, 0},
      {"particles=4,\nsounds=12,7", {4, 0}, {12, 7}, 0, 0, 0, 0, 0, 0, 0, 0},
      {"particles=1,2,3,4,5,6,7", {1, 2, 3, 4, 5}, {}, 0, 0, 0, 0, 0, 0, 0, 0},
      {"particles=9\nparticles=2", {2}, {}, 0, 0, 0, 0, 0, 0, 0, 0},  // a list key replaces the list
      {"destroyable=player\ncollision=static\nignore_in_flight=true", {}, {}, 0, 0, 1, 1, 0, 0, 1, 0},
      {"destroyable=all\ndestroyable=nobody", {}, {}, 0, 0, 1, 0, 0, 0, 0, 0},  // other values leave it
      {"collision=Static\ninvisible=yes", {}, {}, 0, 0, 0, 0, 0, 0, 0, 0},
      {"activate_crash_on_landing=true\nBillboard=true", {}, {}, 0, 0, 0, 0, 0, 0, 0, 1},
      {"", {}, {}, 0, 0, 0, 0, 0, 0, 0, 0},
      {"jump_angle=nan\n", {}, {}, 0, 0, 0, 0, 0, 0, 0, 0},
      {"jump_angle=1e30", {}, {}, 0, 0, 0, 0, 0, -2147483647 - 1, 0, 0},
  };
  for (const Case& c : cases) {
    const ObjAttributes a = Parse(c.text);
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Ids(a.m_particles, a.m_particleCount), c.particles);
    EXPECT_EQ(Ids(a.m_sounds, a.m_soundCount), c.sounds);
    EXPECT_EQ(a.m_invisible, c.invisible);
    EXPECT_EQ(a.m_billboard, c.billboard);
    EXPECT_EQ(a.m_destroyable, c.destroyable);
    EXPECT_EQ(a.m_staticCollision, c.collision);
    EXPECT_EQ(a.m_jumpObject, c.jump);
    EXPECT_EQ(a.m_jumpAngle, c.jumpAngle);
    EXPECT_EQ(a.m_ignoreInFlight, c.ignoreInFlight);
    EXPECT_EQ(a.m_crashOnLanding, c.crashOnLanding);
    // No key in these texts sets the ramp flag, so parsing must leave it at 0.
    EXPECT_EQ(a.m_ramp, 0);
  }
}

TEST(ObjectAttributes, ListsKeepFiveIdsAndSayItOnceAndSoundsStayInThePack) {
  kvtest::LogCapture log;
  ObjAttributes a = Parse("particles=1,2,3,4,5,6,7\nsounds=186,187,-1,3,4,5,6,7,8");
  EXPECT_EQ(Ids(a.m_particles, a.m_particleCount), (std::vector<int>{1, 2, 3, 4, 5}));
  // A refused sound takes no slot: 187 and -1 are dropped, 186, 3, 4, 5 and 6 fill the list, and 7
  // and 8 find it full.
  EXPECT_EQ(Ids(a.m_sounds, a.m_soundCount), (std::vector<int>{186, 3, 4, 5, 6}));
  // Two ids overflow in each list, yet each list's message appears once, while every refused sound
  // is logged.
  EXPECT_EQ(log.Count("ASSERT", "InitAttribute: 142"), 1);
  EXPECT_EQ(log.Count("ASSERT", "InitAttribute: 169"), 1);
  EXPECT_EQ(log.Count("SceneObject", "not a sound"), 2);
}

TEST(ObjectAttributes, LongLinesAndKeysAreCutToTheirBuffers) {
  // Past 255 bytes a line is cut: the tail of this one never reaches the value.
  std::string text = "billboard=true" + std::string(286, ' ') + "x\ninvisible=true";
  ASSERT_EQ(text.find('\n'), 301u);
  ObjAttributes a = Parse(text);
  EXPECT_EQ(a.m_billboard, 1);
  // The rest of the cut line must be consumed too, or the key on the next line would be lost.
  EXPECT_EQ(a.m_invisible, 1);
  // A key of 150 bytes matches nothing, whatever its first 99 bytes are.
  a = Parse("invisible" + std::string(141, 'x') + "=true");
  // This `a` was assigned over the earlier one, which had the flag at 1, so 0 shows the new parse.
  // Assignment skips the billboard flag, so that one would still hold its old value here.
  EXPECT_EQ(a.m_invisible, 0);
  // The longest value a line holds.
  a = Parse("particles=" + std::string(245, '1'));
  EXPECT_EQ(a.m_particleCount, 1);
  // The key and "=" take 10 bytes and the digits 245, 255 in all. The number is far beyond an int
  // and ends at the largest one instead of wrapping.
  EXPECT_EQ(a.m_particles[0], 2147483647);
}

TEST(ObjectAttributes, TheEditorsTextsReadBack) {
  content::ObjectAttributeSet lamp;
  lamp.particles = {3, 5};
  // Sound 0 is a real id and must come back as a second entry, not as the end of the list.
  lamp.sounds = {131, 0};
  lamp.destroyable = "player";
  lamp.staticCollision = true;
  lamp.billboard = true;
  content::ObjectAttributeSet ramp;
  ramp.jumpObject = true;
  ramp.hasJumpAngle = true;
  ramp.jumpAngleDegrees = 30;
  ramp.ignoreInFlight = true;
  ramp.invisible = true;
  ramp.crashOnLanding = true;
  // With "\r\n" the carriage return must not stick to a value, or `true` and `player` would no
  // longer match.
  for (const std::string& end : {std::string("\n"), std::string("\r\n")}) {
    const ObjAttributes a = Parse(content::ObjectAttributeText(lamp, end));
    EXPECT_EQ(Ids(a.m_particles, a.m_particleCount), (std::vector<int>{3, 5}));
    EXPECT_EQ(Ids(a.m_sounds, a.m_soundCount), (std::vector<int>{131, 0}));
    EXPECT_EQ(a.m_destroyable + a.m_staticCollision + a.m_billboard, 3);
    EXPECT_EQ(a.m_jumpObject + a.m_invisible + a.m_ignoreInFlight + a.m_crashOnLanding, 0);
    const ObjAttributes b = Parse(content::ObjectAttributeText(ramp, end));
    EXPECT_EQ(b.m_jumpObject + b.m_invisible + b.m_ignoreInFlight + b.m_crashOnLanding, 4);
    EXPECT_EQ(b.m_jumpAngle, -170);
    EXPECT_EQ(b.m_particleCount + b.m_soundCount + b.m_destroyable + b.m_billboard, 0);
  }
}

TEST(ObjectAttributes, ACopyLeavesTheBillboardCrashAndRampFlags) {
  ObjAttributes from = Parse("particles=8,9\nsounds=4\ndestroyable=all\ninvisible=true\njump_object=true\n"
                             "collision=static\njump_angle=45\nignore_in_flight=true\nbillboard=true\n"
                             "activate_crash_on_landing=true");
  // Set by hand, so that all three flags the copy skips are 1 in the source and 0 in the target; a
  // copied one would show.
  from.m_ramp = 1;
  ObjAttributes to;
  to.m_billboard = 0;
  to.m_crashOnLanding = 0;
  to.m_ramp = 0;
  to = from;
  EXPECT_EQ(Ids(to.m_particles, to.m_particleCount), (std::vector<int>{8, 9}));
  EXPECT_EQ(Ids(to.m_sounds, to.m_soundCount), (std::vector<int>{4}));
  EXPECT_EQ(to.m_destroyable + to.m_invisible + to.m_jumpObject + to.m_staticCollision + to.m_ignoreInFlight, 5);
  EXPECT_EQ(to.m_jumpAngle, -256);
  EXPECT_EQ(to.m_billboard, 0);
  EXPECT_EQ(to.m_crashOnLanding, 0);
  EXPECT_EQ(to.m_ramp, 0);
}

// The low 16 bits hold the model and the next 12 the index; higher bits are dropped. Model 0x12345
// with index 0x1ABC gives 0x2345 and 0xABC, so different objects can share a key.
TEST(ObjectAttributes, TheKeyPacksTheModelAndTheObjectIndex) {
  struct Case {
    int model, index;
    uint32_t key;
  } cases[] = {{500, 3, 0x301F4u}, {0x12345, 0x1ABC, 0x0ABC2345u}, {0, -1, 0x0FFF0000u}};
  for (const Case& c : cases) {
    StaticSceneObject o(c.model, c.index);
    EXPECT_EQ(o.m_ids, c.key);
    // The index is also kept whole, including -1, which the key reduces to 0xFFF.
    EXPECT_EQ(o.m_sceneIndex, c.index);
    EXPECT_EQ(o.m_collisionScript, -1);
    EXPECT_EQ(o.m_shown, 1);
  }
}

}  // namespace
