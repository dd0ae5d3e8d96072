// The physics road of one race: the chain of road cross-sections, the shortcuts that leave
// and rejoin the main loop, the background boxes of the track and the race settings the
// physics needs. Loaded from the track package's lib 12 by CMap::Init.
#pragma once

#include <cstdint>

#include "Assert.h"
#include "Lib3D/Matrix.h"
#include "Physics/CMultiArray.h"
#include "Physics/Vector4s.h"

class CCar;
class CCollisionBody;
class CCollidableBody;
class CollisionBodyOwner;
class LZMAFile;
struct Vector2d;
struct Vector3d;

// One cross-section: nine points across the road (0 and 8 the outer edges, 1 and 7 the
// border walls, 2/6 and 3/5 the lane lines, 4 the centre line).
struct RoadSection {
  // Lane planes, each an array of eight lanes: height at (x, z) is (-(x A) - z C - D) / B.
  enum { kA1, kB1, kC1, kD1, kA2, kB2, kC2, kD2, kPlaneCount };

  Vector4s m_points[9];
  int16_t m_turn = 0;  // cosine of the turn to the next heading, 4096ths, signed by side
  CMatrix m_slopeMatrix;
  int16_t m_climb = 0;    // 0..2048
  int16_t m_heading = 0;  // 0..2048, 0 along +z, 512 along +x
  int32_t m_length = 0;   // ground distance to the next section's centre
  int16_t m_tag = 0;
  int32_t m_planes[kPlaneCount][8] = {};
  uint8_t m_surfaceHigh = 0;  // lanes 4 to 7
  uint8_t m_surfaceLow = 0;   // lanes 0 to 3
  int16_t m_shortcutFirst = -1;
  int16_t m_shortcutLast = -1;
  int16_t m_crossing = -1;
  int32_t m_radius = 0;
  uint8_t m_kind = 0;  // 2: a car on the ground crashes here

  const Vector4s& Centre() const { return m_points[4]; }
};

// The two lines that close a shortcut's ends (twenty 32-bit values; zero when unset).
struct ShortcutGate {
  int32_t m_entryBody = 0, m_exitBody = 0;  // 1-based background box indices, 0 none
  int32_t m_entryInside = 0, m_exitInside = 0;
  int32_t m_entryBorderSide = 0, m_exitBorderSide = 0;
  Vector4s m_entryA, m_entryB;
  Vector4s m_exitA, m_exitB;
  int32_t m_entryOneSided = 0, m_exitOneSided = 0;
};

class RoadStruct {
 public:
  RoadStruct() = default;
  ~RoadStruct() { Free(); }
  RoadStruct(const RoadStruct&) = delete;
  RoadStruct& operator=(const RoadStruct&) = delete;

  void Free();

  // Stepping through shortcuts; see the map's road queries. The main road's steps and the
  // sections' look-ups are inline (the cars ask them thousands of times a step); shortcuts
  // and indices off the road take the out-of-line forms.
  int GetNextSectionIndex(int i, int n) const {
    if (i >= m_mainSectionCount) return NextIndexOffMain(i, n);
    const int r = i + n;
    return r >= m_mainSectionCount ? r - m_mainSectionCount : r;
  }
  int GetPrevSectionIndex(int i, int n) const {
    if (i >= m_mainSectionCount) return PrevIndexOffMain(i, n);
    const int r = i - n;
    return r < 0 ? r + m_mainSectionCount : r;
  }
  const RoadSection& GetSection(int i) const { return IsValidIndex(i) ? m_sections[i] : SectionOffRoad(i); }
  RoadSection& GetSectionRef(int i);
  const RoadSection& GetNextSection(int i, int n) const;
  const RoadSection& GetPrevSection(int i, int n) const {
    if (IsValidIndex(i)) {
      const int j = GetPrevSectionIndex(i, n);
      if (IsValidIndex(j)) return m_sections[j];
    }
    return PrevSectionOffRoad(i, n);
  }
  int GetSectionDiff(int i, int j) const;
  int GetSectionDiffEx(int i, int j) const;
  int GetSectionIndexAndLap(int i, int& lap, int n) const;
  int ConvertIndexToMainTrack2(int i) const;
  int ConvertIndexToMainTrack(int i) const;
  int SearchNearestSection(int x, int z, int y, int from, int to, int r) const;
  int SearchCrossingSectionIndex(int i) const;
  // The section a car at p on section i should be tracked on after a shortcut switch.
  int CheckShortcutSwitch(const Vector4s& p, int i) const;
  int CheckShortcutStart(const Vector4s& p, int i, int first, int j) const;
  int CheckShortcutEnd(const Vector4s& p, int i, int last, int k) const;

  bool IsValidIndex(int i) const { return i >= 0 && i < m_sectionCount; }

  // The sections' lengths summed along the array (entry i: sections 0 to i - 1), made once
  // the lengths are worked out at load; a road whose sections changed since has none.
  void SumSectionLengths();
  const int64_t* SectionLengthSums() const {
    return m_lengthSumsFor == m_sections && m_lengthSumsCount == m_sectionCount ? m_lengthSums : nullptr;
  }

  int8_t m_slowdownWall = 0;
  int8_t m_slowdownShoulder = 0;
  int8_t m_slowdownEdge = 0;
  RoadSection* m_sections = nullptr;
  int32_t m_mainSectionCount = 0;
  int32_t m_shortcutCount = 0;
  int32_t* m_shortcutSectionCounts = nullptr;
  int32_t* m_shortcutFirstSections = nullptr;
  ShortcutGate* m_shortcutGates = nullptr;
  int32_t m_sectionCount = 0;

 private:
  int64_t* m_lengthSums = nullptr;
  const RoadSection* m_lengthSumsFor = nullptr;
  int32_t m_lengthSumsCount = -1;
  // Per section, the crossings the shortcut switch looks for: the first on the section or
  // within 4 ahead and the first within 4 behind, with how far each lies (0 behind: none). Made at the first switch test from the road as it then stands; a road whose
  // sections or counts changed since makes them again.
  struct ShortcutLook {
    int32_t ahead, aheadSteps, behind, behindSteps;
  };
  mutable ShortcutLook* m_shortcutLooks = nullptr;
  mutable const RoadSection* m_shortcutLooksFor = nullptr;
  mutable int32_t m_shortcutLooksCounts[3] = {-1, -1, -1};
  const ShortcutLook* ShortcutLooks() const;
  ShortcutLook LookForCrossings(int i) const;
  int NextIndexOffMain(int i, int n) const;
  int PrevIndexOffMain(int i, int n) const;
  const RoadSection& SectionOffRoad(int i) const;
  const RoadSection& PrevSectionOffRoad(int i, int n) const;
  // Crossing of section i, -1 when i is not a section.
  int CrossingOf(int i) const { return IsValidIndex(i) ? m_sections[i].m_crossing : -1; }
  int FindShortcutByFirst(int first) const;
  int FindShortcutByLast(int last) const;
};

class CMap {
 public:
  static constexpr int kMaxCollidableBodies = 1023;
  static constexpr int kRoadLib = 12;
  // Init's results.
  enum { kOk = 0, kNoRoad = -1, kBadScene = -2, kMalformed = -3 };

  CMap();
  virtual ~CMap();
  CMap(const CMap&) = delete;
  CMap& operator=(const CMap&) = delete;

  // Loads the road of scene number sceneNumber (from 1): 0, or kNoRoad (no package or
  // lib 12), kBadScene (no such scene record) or kMalformed (the entry cannot be read);
  // on failure the map holds no road. The car array, `extra` and the start position are
  // not used.
  int Init(int sceneNumber, void* cars, int carCount, int playerCarIndex, int extra, const Vector4s* startPosition);
  // The same for entry k (the scene's number in its package) of the package's lib 12.
  int InitFromEntry(int packageIndex, int k, int carCount, int playerCarIndex);
  // The same from one entry's bytes (reading stops at size).
  int InitFromData(const uint8_t* entry, uint32_t size, int carCount, int playerCarIndex);
  void SetupRace(int raceType, int laps, int opponents);

  RoadSection& GetRoadSection(int i) {
    if ((unsigned)i >= (unsigned)m_roadData.m_sectionCount) {
      AssertFailed("src/Physics/Map.h", "GetRoadSection", 58);
      return m_roadData.GetSectionRef(0);
    }
    return m_roadData.m_sections[i];
  }

  int GetShortcutsNum() const { return m_roadData.m_shortcutCount; }
  int GetShortcutStartSectionIdx(int s) const;
  int GetShortcutEndSectionIdx(int s) const;
  int GetShortcutCenterSection(int s) const;
  static bool IsWoodenObject(int modelId);
  void DrawDebug();

  // Road queries.
  bool IsPointInRoadSection(const Vector4s& p, int i, bool strict) const;
  int GetRoadSectionForPosition(const Vector4s& p, int hint, bool strict) const;
  int GetRoadSectionForPositionMainTrack(const Vector4s& p, int hint, bool strict) const;
  int GetCarRoadSectionForPosition(const Vector2d& q, int start, int count) const;
  int GetRoadLaneForPosition(const Vector3d& q, int i) const;
  void GetLanePosition(Vector3d& out, int section, int lane) const;
  int GetShortcutForSection(int i) const;
  int PointShortcutSectionOnMainTrack(int i, const Vector2d& q) const;
  static int InterpolationModulo(int& a, int& b, int n);
  static bool PointInPoly(int x, int y, const int* xs, const int* ys, int n);
  static void fill_arrays(int* xs, int* ys, const RoadSection& section, const RoadSection& prev, int a, int b);

  // Collision bodies of the level (see CollisionBody.h).
  void AddStaticCollisionBodies(CollisionBodyOwner** objects, int n);
  bool AddCollidableBody(int objectIndex, int type);
  // Cars against the background boxes and the knock-away bodies, once per step.
  void CollideCarsWithBGObjects(CMultiArray<CCar*>& cars);
  // Model ids of the level's objects by object index (set by the level loader; the
  // knock-away bodies' hit sounds read them).
  const int* m_objectModelIds = nullptr;
  int m_objectModelIdCount = 0;

  int m_carCount = 0;
  int m_playerCarIndex = 0;
  RoadStruct m_roadData;
  int m_hitSoundId = -1;
  CCollisionBody** m_bgBodies = nullptr;
  uint8_t* m_bgBodyKinds = nullptr;
  int m_bgBodyCount = 0;
  int m_trackBodyCount = 0;
  CCollidableBody** m_collidableBodies = nullptr;
  int m_collidableCount = 0;
  int m_roadEntry = -1;
  int m_raceType = 0;
  int m_lapCount = 0;
  int m_raceCarCount = 0;

 private:
  void FreeRoad();
  void FreeBodies();
  int ReadEntry(const uint8_t* data, uint32_t size);
  void LinkShortcuts();
  void BuildGates();
  void ComputeSectionValues();
  void ComputeCollisionPlaneParams(int k, int p, int l0, int l1, int lane);
};

// Where an assertion of the map's source file is reported.
extern const char* const kMapSourceFile;
// Logs why road data was refused.
void LogRoadData(const char* what, int a, int b);
