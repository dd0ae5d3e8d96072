/*
 * Turns road sections into drawing positions and builds level data from them. Draw does the axis
 * change for the other helpers, so their distances and offsets are all in drawing coordinates. The
 * road needs at least one main section, because indices wrap by its length.
 */
#include "DemoPlace.h"

#include <algorithm>
#include <cmath>

namespace demo {

Place Draw(const content::TrackPoint& p) {
  return {static_cast<float>(-p.x), static_cast<float>(p.z), static_cast<float>(p.y)};
}

// The outward direction is centre to border, scaled to length one in plan, so the two points must
// not coincide there. A border 3 across and 4 along from the centre with beyond 10 adds 6 and 8.
Place Beside(const content::TrackRoad& road, int i, int side, float beyond) {
  const auto& s = road.main[static_cast<size_t>(i) % road.main.size()];
  const Place c = Draw(s.points[4]), e = Draw(s.points[side > 0 ? 8 : 0]);
  const float dx = e.x - c.x, dy = e.y - c.y, len = std::sqrt(dx * dx + dy * dy);
  return {e.x + dx / len * beyond, e.y + dy / len * beyond, c.z};
}

content::PlacedObject Object(uint16_t model, Place at, uint8_t kind, const std::string& attributes) {
  content::PlacedObject o;
  o.model = model;
  o.pos[0] = at.x;
  o.pos[1] = at.y;
  o.pos[2] = at.z;
  o.kind = kind;
  o.attributes = attributes;
  return o;
}

std::string AttributeText(void (*set)(content::ObjectAttributeSet&)) {
  content::ObjectAttributeSet a;
  set(a);
  return content::ObjectAttributeText(a);
}

content::GuideSegment Segment(const content::TrackRoad& road, int from) {
  content::GuideSegment g;
  for (int k = 0; k < 4; ++k) {
    // From section 0 this takes 0, 2, 4 and 6, wrapping past the loop's end.
    const Place p = Draw(road.main[static_cast<size_t>(from + 2 * k) % road.main.size()].points[4]);
    g.points[k][0] = p.x;
    g.points[k][1] = p.y;
    g.points[k][2] = p.z;
  }
  return g;
}

// List entries are positions in objects, not model numbers, so reordering the objects afterwards
// would break them. Height is ignored, and squared distances save a root.
std::vector<std::vector<int16_t>> VisibilityLists(const content::TrackRoad& road,
                                                  const std::vector<content::PlacedObject>& objects,
                                                  const std::vector<uint16_t>& everywhere, float range) {
  std::vector<const content::TrackSection*> sections;
  for (const auto& s : road.main) sections.push_back(&s);
  for (const auto& sc : road.shortcuts)
    for (const auto& s : sc) sections.push_back(&s);
  std::vector<std::vector<int16_t>> lists;
  for (const content::TrackSection* s : sections) {
    const Place c = Draw(s->points[4]);
    std::vector<int16_t> list;
    for (size_t i = 0; i < objects.size(); ++i) {
      const float dx = objects[i].pos[0] - c.x, dy = objects[i].pos[1] - c.y;
      const bool always = std::find(everywhere.begin(), everywhere.end(), objects[i].model) != everywhere.end();
      if (always || dx * dx + dy * dy < range * range) list.push_back(static_cast<int16_t>(i));
    }
    lists.push_back(list);
  }
  return lists;
}

}  // namespace demo
