/*
 * Turns a set of object attributes into key=value text. Unset attributes leave no line, so a
 * default set gives an empty string, and the lines keep one fixed order.
 */
#include "content/ObjectAttributes.h"

#include <cstdio>

namespace content {

namespace {

std::string List(const std::vector<int>& ids) {
  std::string s;
  // The comma goes before every id but the first: 3 and 7 give "3,7".
  for (size_t i = 0; i < ids.size(); ++i) s += (i ? "," : "") + std::to_string(ids[i]);
  return s;
}

}  // namespace

std::string ObjectAttributeText(const ObjectAttributeSet& a, const std::string& lineEnd) {
  std::string text;
  auto line = [&](const char* key, const std::string& value) { text += std::string(key) + "=" + value + lineEnd; };
  if (!a.particles.empty()) line("particles", List(a.particles));
  if (!a.sounds.empty()) line("sounds", List(a.sounds));
  if (!a.destroyable.empty()) line("destroyable", a.destroyable);
  if (a.invisible) line("invisible", "true");
  if (a.staticCollision) line("collision", "static");
  if (a.jumpObject) line("jump_object", "true");
  // The flag decides, not the value, so an angle of 0 can still be written.
  if (a.hasJumpAngle) {
    char degrees[32];
    // %g drops trailing zeros: 45.0 becomes "45".
    snprintf(degrees, sizeof degrees, "%g", static_cast<double>(a.jumpAngleDegrees));
    line("jump_angle", degrees);
  }
  if (a.ignoreInFlight) line("ignore_in_flight", "true");
  if (a.billboard) line("billboard", "true");
  if (a.crashOnLanding) line("activate_crash_on_landing", "true");
  return text;
}

}  // namespace content
