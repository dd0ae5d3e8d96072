// Placing a level's things along its road: road points in drawing coordinates (physics x, y,
// z drawn at -x, z, y), placed objects, guide-line segments and the sections' visibility lists.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "content/LevelFiles.h"
#include "content/ObjectAttributes.h"
#include "content/TrackWriter.h"

namespace demo {

struct Place {
  float x, y, z;
};

// A road point in drawing coordinates.
Place Draw(const content::TrackPoint& p);
// Beside main section i (taken round the loop): `beyond` units out from its right (side > 0,
// point 8) or left border, at the centre's height.
Place Beside(const content::TrackRoad& road, int i, int side, float beyond);
content::PlacedObject Object(uint16_t model, Place at, uint8_t kind, const std::string& attributes = {});
// The attribute text of a set filled by `set`.
std::string AttributeText(void (*set)(content::ObjectAttributeSet&));
// A guide-line segment through the centres of four sections two apart from `from`.
content::GuideSegment Segment(const content::TrackRoad& road, int from);
// One list per section (the main loop's, then the shortcuts'): the models drawn everywhere,
// and the other objects within `range` of the section's centre.
std::vector<std::vector<int16_t>> VisibilityLists(const content::TrackRoad& road,
                                                  const std::vector<content::PlacedObject>& objects,
                                                  const std::vector<uint16_t>& everywhere, float range);

}  // namespace demo
