// Road data fixtures built with the content writers: small loops with a shortcut, and the
// general package around a lib 12, registered as package 0 while the fixture lives.
#pragma once
#include <cmath>
#include <string>
#include <vector>

#include "CSingleton.h"
#include "Packages/GamePackageMgr.h"
#include "content/GeneralPackage.h"
#include "content/RoadGenerator.h"
#include "content/TrackWriter.h"
#include "support/GeneralPackageAssets.h"
#include "support/MemoryAssets.h"

namespace roadtest {

// Loop radius and road half width of the test loops, world units.
constexpr float kRadius = 20000.0f;
constexpr float kHalfWidth = 320.0f;

inline content::CrossProfile Profile(float halfWidth = kHalfWidth) {
  content::CrossProfile p = {};
  for (int k = 0; k < 9; ++k) p.offset[k] = halfWidth * static_cast<float>(k - 4) / 4.0f;
  return p;
}

inline std::vector<content::CentrePoint> Circle(int n, float radius = kRadius) {
  std::vector<content::CentrePoint> line(n);
  for (int i = 0; i < n; ++i) {
    const float a = 6.28318530718f * static_cast<float>(i) / static_cast<float>(n);
    line[i].x = radius * std::sin(a);
    line[i].z = -radius * std::cos(a);
  }
  return line;
}

struct LoopWithShortcut {
  content::TrackRoad road;
  std::vector<content::CentrePoint> main, cut;
};

// An n-section circle; with leave < rejoin, a shortcut of `sections` sections across the
// chord from section `leave` to section `rejoin`, closed by two divider gates.
inline LoopWithShortcut Loop(int n, int leave = -1, int rejoin = -1, int sections = 12, int version = 7) {
  LoopWithShortcut out;
  out.main = Circle(n);
  out.road.version = version;
  out.road.main = content::SectionsAlong(out.main, Profile(), true);
  if (leave < 0) return out;
  const content::CentrePoint a = out.main[leave], b = out.main[rejoin];
  content::CentrePoint control;
  control.x = (a.x + b.x) * 0.35f;
  control.z = (a.z + b.z) * 0.35f;
  out.cut = content::CurveBetween(a, control, b, sections);
  out.road.shortcuts.push_back(content::SectionsAlong(out.cut, Profile(), false));
  out.road.shortcuts[0].front().points[4] = out.road.main[leave].points[4];
  out.road.shortcuts[0].back().points[4] = out.road.main[rejoin].points[4];
  auto unit = [](float x, float z, float& ux, float& uz) {
    const float l = std::hypot(x, z);
    ux = x / l;
    uz = z / l;
  };
  float mx, mz, sx, sz;
  unit(out.main[leave + 1].x - a.x, out.main[leave + 1].z - a.z, mx, mz);
  unit(out.cut[1].x - a.x, out.cut[1].z - a.z, sx, sz);
  out.road.boxes.push_back(content::DividerBox(a, mx, mz, sx, sz, 800, 3000, 40));
  unit(out.main[rejoin - 1].x - b.x, out.main[rejoin - 1].z - b.z, mx, mz);
  unit(out.cut[sections - 2].x - b.x, out.cut[sections - 2].z - b.z, sx, sz);
  out.road.boxes.push_back(content::DividerBox(b, mx, mz, sx, sz, 800, 3000, 40));
  if (version >= 4) out.road.gates.push_back({1, 2});
  return out;
}

inline std::vector<uint8_t> Entry(const content::TrackRoad& road) {
  std::vector<uint8_t> bytes;
  std::string error;
  EXPECT_TRUE(content::WriteTrackEntry(road, bytes, &error)) << error;
  return bytes;
}

// Lib 12 holding the road as entry 1.
inline std::vector<uint8_t> Lib(const content::TrackRoad& road) { return content::WriteTrackLib({Entry(road)}); }

// The general package with the given lib 12 (empty: a lib of no bytes), as package 0.
class RoadPackage {
 public:
  explicit RoadPackage(const std::vector<uint8_t>& lib12) {
    content::GeneralPackageContent general;
    general.libs[12] = lib12;
    general.strings.resize(1);
    kvtest::ServeGeneralPackage(m_assets, content::BuildGeneralArchive(general));
    m_registered = Mgr()->Package_Register("package_general.bar_001.cnk") == 0;
  }
  ~RoadPackage() { Mgr()->FreeAllData(); }
  bool Registered() const { return m_registered; }

  static GamePackageMgr* Mgr() { return CSingleton<GamePackageMgr>::GetInstance(); }

 private:
  kvtest::MemoryAssets m_assets;
  bool m_registered = false;
};

}  // namespace roadtest
