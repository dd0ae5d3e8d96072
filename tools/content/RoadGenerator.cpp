/*
 * Builds road geometry in two stages: centre lines first, then sections and boxes on a grid of 8
 * units. RoundedRectangle and RoundedPolygon describe a loop as straight and arc pieces, which
 * SampleEvenly walks at equal distances; CurveBetween makes open lines. AddCrest edits a line's
 * heights in place, so it has to run before SectionsAlong copies them into sections. Lines stay in
 * floats until Rounded writes the track points, so rounding does not build up along the way.
 */
#include "content/RoadGenerator.h"

#include <cmath>

namespace content {

namespace {

constexpr float kPi = 3.14159265358979f;

// lround takes halves away from zero, so 12 becomes 16 and -12 becomes -16, while 11 becomes 8.
int32_t Round8(float v) { return static_cast<int32_t>(std::lround(v / 8.0f)) * 8; }

TrackPoint Rounded(float x, float y, float z) {
  TrackPoint p;
  p.x = Round8(x);
  p.y = Round8(y);
  p.z = Round8(z);
  return p;
}

// Samples a closed line of pieces at `sections` even steps of its whole length; pointAt(piece, s)
// gives the point s along one piece.
template <class Pieces, class PointAt>
std::vector<CentrePoint> SampleEvenly(const Pieces& pieces, int sections, PointAt pointAt) {
  float total = 0;
  for (const auto& p : pieces) total += p.length;
  std::vector<CentrePoint> line;
  for (int i = 0; i < sections; ++i) {
    // i stays below sections, so the start of the loop is not repeated at its end. With pieces of
    // 10 and 30 and four sections, i = 2 gives s = 20, which lands 10 into the second piece.
    float s = total * static_cast<float>(i) / static_cast<float>(sections);
    for (const auto& p : pieces) {
      // A distance exactly at a joint belongs to the end of the earlier piece, so pieces must meet
      // end to end for the line to be continuous.
      if (s > p.length) {
        s -= p.length;
        continue;
      }
      line.push_back(pointAt(p, s));
      break;
    }
  }
  return line;
}

}  // namespace

std::vector<CentrePoint> RoundedRectangle(float width, float depth, float radius, int sections) {
  // Half-lengths of the straight parts. For 100 x 60 with radius 10 they are 40 and 20; a radius
  // above half the shorter side would make one negative.
  const float hx = width / 2 - radius, hz = depth / 2 - radius;
  const float arc = kPi / 2 * radius;
  // Pieces in order: half the bottom side, a corner, the right side, a corner, the top, a
  // corner, the left side, a corner, the other half of the bottom.
  struct Piece {
    float length;
    bool corner;
    float x0, z0, dx, dz;  // straight: start and direction; corner: centre and start angle
  };
  const Piece pieces[] = {
      {hx, false, 0, -depth / 2, 1, 0},
      {arc, true, hx, -hz, -kPi / 2, 0},
      {2 * hz, false, width / 2, -hz, 0, 1},
      {arc, true, hx, hz, 0, 0},
      {2 * hx, false, hx, depth / 2, -1, 0},
      {arc, true, -hx, hz, kPi / 2, 0},
      {2 * hz, false, -width / 2, hz, 0, -1},
      {arc, true, -hx, -hz, kPi, 0},
      {hx, false, -hx, -depth / 2, 1, 0},
  };
  return SampleEvenly(pieces, sections, [&](const Piece& p, float s) {
    CentrePoint c;
    if (p.corner) {
      // Arc length over radius is the angle in radians. The first corner starts at -pi / 2, the
      // point (hx, -depth / 2) where the first straight ends.
      const float a = p.dx + s / radius;
      c.x = p.x0 + radius * std::cos(a);
      c.z = p.z0 + radius * std::sin(a);
    } else {
      c.x = p.x0 + p.dx * s;
      c.z = p.z0 + p.dz * s;
    }
    return c;
  });
}

std::vector<CentrePoint> RoundedPolygon(const std::vector<CentrePoint>& corners, float radius, int sections) {
  const int n = static_cast<int>(corners.size());
  if (n < 3 || sections <= 0) return {};
  struct Arc {
    float sx, sz, ex, ez;  // where it leaves the side before and joins the side after
    float cx, cz, a0, sweep;
  };
  std::vector<Arc> arcs(static_cast<size_t>(n));
  for (int i = 0; i < n; ++i) {
    // p, c and q are the corners before, at and after this one, wrapping round the polygon.
    // Neighbouring corners must be distinct, because the side lengths are divisors below.
    const CentrePoint& p = corners[static_cast<size_t>((i + n - 1) % n)];
    const CentrePoint& c = corners[static_cast<size_t>(i)];
    const CentrePoint& q = corners[static_cast<size_t>((i + 1) % n)];
    float ax = c.x - p.x, az = c.z - p.z, bx = q.x - c.x, bz = q.z - c.z;
    const float la = std::hypot(ax, az), lb = std::hypot(bx, bz);
    ax /= la, az /= la, bx /= lb, bz /= lb;
    // The signed angle between the two unit directions, from their cross and dot products:
    // positive turns from +x toward +z.
    const float turn = std::atan2(ax * bz - az * bx, ax * bx + az * bz);
    // How far from the corner the arc touches each side. A right-angle turn has tan(45 degrees) =
    // 1, so the cut equals the radius; sharper turns need more.
    const float cut = radius * std::tan(std::fabs(turn) / 2);
    Arc& a = arcs[static_cast<size_t>(i)];
    a.sx = c.x - ax * cut, a.sz = c.z - az * cut;
    a.ex = c.x + bx * cut, a.ez = c.z + bz * cut;
    // The centre lies on the side the road turns to.
    const float side = turn >= 0 ? 1.0f : -1.0f;
    a.cx = a.sx - az * radius * side, a.cz = a.sz + ax * radius * side;
    a.a0 = std::atan2(a.sz - a.cz, a.sx - a.cx);
    a.sweep = turn;
  }
  // Pieces from the middle of side 0-1: straight to arc 1, arc 1, ..., arc 0, straight back.
  struct Piece {
    float length;
    // Points into arcs, which is sized before any piece is made and must not be resized while
    // pieces are in use.
    const Arc* arc;
    float x0, z0, dx, dz;
  };
  std::vector<Piece> pieces;
  auto straight = [&](float x0, float z0, float x1, float z1) {
    const float len = std::hypot(x1 - x0, z1 - z0);
    // A straight of zero length gets a zero direction instead of a division by zero.
    pieces.push_back({len, nullptr, x0, z0, len > 0 ? (x1 - x0) / len : 0, len > 0 ? (z1 - z0) / len : 0});
  };
  const float mx = (corners[0].x + corners[1].x) / 2, mz = (corners[0].z + corners[1].z) / 2;
  float x = mx, z = mz;
  // Starts at corner 1 because the line begins on side 0-1; k % n brings corner 0 in last, just
  // before the closing straight.
  for (int k = 1; k <= n; ++k) {
    const Arc& a = arcs[static_cast<size_t>(k % n)];
    straight(x, z, a.sx, a.sz);
    pieces.push_back({radius * std::fabs(a.sweep), &a, 0, 0, 0, 0});
    x = a.ex, z = a.ez;
  }
  straight(x, z, mx, mz);
  return SampleEvenly(pieces, sections, [&](const Piece& p, float s) {
    CentrePoint c;
    if (p.arc) {
      // s is never negative, so the sign of the sweep decides which way round the centre the angle
      // runs.
      const float a = p.arc->a0 + (p.arc->sweep >= 0 ? 1 : -1) * s / radius;
      c.x = p.arc->cx + radius * std::cos(a);
      c.z = p.arc->cz + radius * std::sin(a);
    } else {
      c.x = p.x0 + p.dx * s;
      c.z = p.z0 + p.dz * s;
    }
    return c;
  });
}

void AddCrest(std::vector<CentrePoint>& line, int centre, float halfLength, float height, bool closed) {
  const int n = static_cast<int>(line.size());
  if (n == 0 || centre < 0 || centre >= n) return;
  // Walks outward from the centre in each direction, with the distance starting again from zero.
  for (int dir : {1, -1}) {
    float s = 0;
    for (int k = 0, i = centre; k < n; ++k) {
      if (dir < 0 && k == 0) {
        // the centre itself is raised by the forward pass
      } else {
        const float t = s / halfLength;
        if (t >= 1) break;
        // A raised cosine, added to the existing height: the full amount at the centre, half at t
        // = 0.5 and nothing at t = 1, so the slope is flat at the top and at both feet. With
        // height 32 and halfLength 100, a point 50 away rises by 16.
        line[i].y += height * 0.5f * (1 + std::cos(kPi * t));
      }
      int j = i + dir;
      if (j < 0 || j >= n) {
        if (!closed) break;
        j = (j + n) % n;
      }
      // Distance is measured in x and z only, so heights already raised do not change how far the
      // crest reaches.
      s += std::hypot(line[j].x - line[i].x, line[j].z - line[i].z);
      i = j;
    }
  }
}

std::vector<CentrePoint> CurveBetween(const CentrePoint& a, const CentrePoint& control, const CentrePoint& b,
                                      int count) {
  std::vector<CentrePoint> out;
  for (int i = 0; i < count; ++i) {
    // Dividing by count - 1 includes both ends: five points use t = 0, 0.25, 0.5, 0.75 and 1. A
    // single point is a itself.
    const float t = count > 1 ? static_cast<float>(i) / static_cast<float>(count - 1) : 0;
    const float u = 1 - t;
    CentrePoint c;
    c.x = u * u * a.x + 2 * u * t * control.x + t * t * b.x;
    c.y = u * u * a.y + 2 * u * t * control.y + t * t * b.y;
    c.z = u * u * a.z + 2 * u * t * control.z + t * t * b.z;
    out.push_back(c);
  }
  return out;
}

std::vector<TrackSection> SectionsAlong(const std::vector<CentrePoint>& line, const CrossProfile& profile,
                                        bool closed) {
  const int n = static_cast<int>(line.size());
  std::vector<TrackSection> out(n);
  for (int i = 0; i < n; ++i) {
    // The heading comes from the neighbours on both sides, which turns each section evenly through
    // a bend. An open line has only one neighbour at its ends, so the point itself stands in for
    // the other.
    int a = i - 1, b = i + 1;
    if (closed) {
      a = (a + n) % n;
      b = b % n;
    } else {
      if (a < 0) a = i;
      if (b >= n) b = i;
    }
    float dx = line[b].x - line[a].x, dz = line[b].z - line[a].z;
    const float len = std::hypot(dx, dz);
    if (len > 0) {
      dx /= len;
      dz /= len;
    }
    // The side direction: point 7 lies on the left of the direction of travel.
    const float sx = dz, sz = -dx;
    // Offsets move points horizontally and profile heights add to the line's y, so the slope of
    // the road does not tilt a section.
    for (int k = 0; k < 9; ++k)
      out[i].points[k] = Rounded(line[i].x + sx * profile.offset[k], line[i].y + profile.height[k],
                                 line[i].z + sz * profile.offset[k]);
    // The centre itself stays exactly on the line (rounded once).
    out[i].points[4] = Rounded(line[i].x, line[i].y, line[i].z);
  }
  return out;
}

// Corners 0 and 1 are the forward end and 2 and 3 the rear; even corners lie toward (dz, -dx), the
// same side as positive offsets in SectionsAlong. All four share the centre's height. (dx, dz)
// must have length 1 for the half sizes to hold.
TrackBox BoxAt(const CentrePoint& centre, float dx, float dz, float halfLong, float halfWide) {
  TrackBox box;
  const float lx = dx * halfLong, lz = dz * halfLong;
  const float wx = dz * halfWide, wz = -dx * halfWide;
  const float y = centre.y;
  box.corners[0] = Rounded(centre.x + lx + wx, y, centre.z + lz + wz);
  box.corners[1] = Rounded(centre.x + lx - wx, y, centre.z + lz - wz);
  box.corners[2] = Rounded(centre.x - lx + wx, y, centre.z - lz + wz);
  box.corners[3] = Rounded(centre.x - lx - wx, y, centre.z - lz - wz);
  return box;
}

TrackBox DividerBox(const CentrePoint& junction, float mx, float mz, float sx, float sz, float from, float to,
                    float halfWide) {
  // The sum of two unit directions points along their bisector: (1, 0) and (0, 1) give (0.707,
  // 0.707) once normalised. Inputs of unequal length would pull it toward the longer one.
  float ux = mx + sx, uz = mz + sz;
  const float len = std::hypot(ux, uz);
  if (len > 0) {
    ux /= len;
    uz /= len;
  }
  CentrePoint c = junction;
  // BoxAt wants a middle and a half length: from 10 to 50 becomes a centre 30 out and a half
  // length of 20.
  c.x += ux * (from + to) / 2;
  c.z += uz * (from + to) / 2;
  return BoxAt(c, ux, uz, (to - from) / 2, halfWide);
}

}  // namespace content
