// Builds track road data from a centre line and a cross profile: sections with their nine
// points, crests, shortcuts between two sections of the main loop, and boxes.
#pragma once
#include <vector>

#include "content/TrackWriter.h"

namespace content {

constexpr float kUnitsPerMetre = 64.0f;

// A point of a centre line, world units (y up).
struct CentrePoint {
  float x = 0, y = 0, z = 0;
};

// Across the road from point 0 to point 8: the offset to the side and the height above the
// centre line, world units. Offsets rise from point 0 to point 8; point 7 lies on the left
// of the direction of travel, so a section's line (point 7 to point 1) faces forward.
struct CrossProfile {
  float offset[9];
  float height[9];
};

// Centre points every `spacing` units along a closed rectangle of width x depth (centred on
// the origin, along x and z) whose corners are rounded with `radius`; the first point is
// the middle of the side at -z, heading +x.
std::vector<CentrePoint> RoundedRectangle(float width, float depth, float radius, int sections);
// Centre points every `spacing` units along the closed polygon through `corners` (world x, z;
// y ignored), each corner rounded with an arc of `radius` tangent to both its sides; the first
// point is the middle of the side from corner 0 to corner 1. Corners may turn either way; each
// side must be longer than the two arcs' cut-backs at its ends.
std::vector<CentrePoint> RoundedPolygon(const std::vector<CentrePoint>& corners, float radius, int sections);
// Raises the points within `halfLength` (arc length, measured along the line) of point
// `centre` by a smooth bump of the given height.
void AddCrest(std::vector<CentrePoint>& line, int centre, float halfLength, float height, bool closed);
// `count` points on the quadratic curve from a to b through the control point.
std::vector<CentrePoint> CurveBetween(const CentrePoint& a, const CentrePoint& control, const CentrePoint& b,
                                      int count);
// One section per centre point; coordinates are rounded to multiples of 8.
std::vector<TrackSection> SectionsAlong(const std::vector<CentrePoint>& line, const CrossProfile& profile,
                                        bool closed);
// A box standing at `centre`, its first edge pair `halfLong` along the unit direction
// (dx, dz) and its second `halfWide` across it.
TrackBox BoxAt(const CentrePoint& centre, float dx, float dz, float halfLong, float halfWide);

// A shortcut's gate: a thin divider between the two roads that meet at `junction`, along
// the bisector of their unit directions away from it (main m, shortcut s), from `from` to
// `to` units out. Its line runs through the junction.
TrackBox DividerBox(const CentrePoint& junction, float mx, float mz, float sx, float sz, float from, float to,
                    float halfWide);

}  // namespace content
