// The attribute text of a placed level object: lines of "key=value", the keys and values
// the level editor writes (particles and sounds as comma-separated ids, flags as "true",
// "static", "all" or "player", the jump angle in degrees).
#pragma once
#include <string>
#include <vector>

namespace content {

struct ObjectAttributeSet {
  std::vector<int> particles, sounds;  // written only when not empty
  std::string destroyable;             // "all", "player" or empty for none
  bool invisible = false;
  bool staticCollision = false;
  bool jumpObject = false;
  bool hasJumpAngle = false;
  float jumpAngleDegrees = 0;
  bool ignoreInFlight = false;
  bool billboard = false;
  bool crashOnLanding = false;
};

// One line a set attribute, each ended by the line end given ("\n" or "\r\n").
std::string ObjectAttributeText(const ObjectAttributeSet& a, const std::string& lineEnd = "\n");

}  // namespace content
