// The car base: construction and the collision mesh, the section accessors, the per-step
// collision state, wheels, rotation, velocity and push, impacts and the alignment tests.
#include "Physics/CCarBase.h"

#include <cmath>
#include <cstdlib>

#include <android/log.h>

#include "Assert.h"
#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "IO/File_CNT.h"
#include "Lib3D/Vector.h"
#include "Physics/CCar.h"
#include "Physics/CMesh.h"
#include "Physics/CollideCar.h"
#include "Physics/FixedMath.h"
#include "Physics/Map.h"
#include "Scene/Scene.h"

using namespace Lib3D_NameSpace;

float _jumpAngle = 0.0f;
float _velocity = 0.0f;
Vector4s _initialJumpPosition;
int _crt_section_y = 0;
int _prev_section_y = 0;
int _next_section_y = 0;

namespace {

// Null when there is no game object, or when its scene pointer is null; callers here test the
// result before they use it.
Scene* CurrentScene() { return g_pMainGameClass ? g_pMainGameClass->m_scene : nullptr; }

// One shared empty section stands in when a car has no road, so the accessors below can return a
// reference without a null case.
const RoadSection& NoSection() {
  static RoadSection empty;
  return empty;
}

// Into 0..4095: one step of 4096 either way.
int Fold(int v) {
  // One step is enough for inputs from -4096 to 8191. For example -100 becomes 3996 and 4096
  // becomes 0.
  if (v < 0) return v + 4096;
  if (v > 4095) return v - 4096;
  return v;
}

// Compares the components one by one instead of taking a length, so no squares can overflow. The
// limits tested with it therefore bound each axis, not the true speed.
int MaxMagnitude(const Vector4s& v) {
  int m = FixMag(v.x);
  if (FixMag(v.y) > m) m = FixMag(v.y);
  if (FixMag(v.z) > m) m = FixMag(v.z);
  return m;
}

}  // namespace

// The road pointer is taken once, here, and points into the scene's map. The map has to exist
// before the car is built and must outlive it.
CCarBase::CCarBase() {
  Scene* scene = CurrentScene();
  if (scene && scene->m_map) m_road = &scene->m_map->m_roadData;
}

CCarBase::~CCarBase() { DeleteMesh(); }

// The car owns its mesh. Clearing the pointer lets LoadMesh and the destructor both call this,
// since deleting null does nothing.
void CCarBase::DeleteMesh() {
  delete m_mesh;
  m_mesh = nullptr;
}

// ---------------------------------------------------------------- virtual slots of the base

void CCarBase::SetRotation(const Vector4s& r) {
  // Stores the angles alone; m_right and m_forward keep the old orientation until
  // UpdateDirectionVector runs.
  m_pitch = r.x;
  m_yaw = r.y;
  m_roll = r.z;
}
// No int is greater than INT_MAX, so a test for exceeding this threshold fails for a car that
// keeps the base version.
int CCarBase::GetBorderCrashThreshold(bool) { return INT_MAX; }
int CCarBase::GetCarClass(bool) const { return m_class; }
// The four casts serve as a type test: the base answers null, and code here such as RacingFlags
// and UpdatePushVelocity branches on that.
CCar* CCarBase::CastToCCar() { return nullptr; }
const CCar* CCarBase::CastToCCar() const { return nullptr; }
CTrafficCar* CCarBase::CastToCTrafficCar() { return nullptr; }
const CTrafficCar* CCarBase::CastToCTrafficCar() const { return nullptr; }
int CCarBase::GetSpeed() { return m_speed; }

int CCarBase::GetMaxSpeed() {
  const CGameSettings* profile = CSingleton<CGameSettings>::GetInstance();
  // Multiplies before dividing, because integer division of the percentage first would lose it:
  // 250 at 90 percent gives 225, while 90 / 100 is 0.
  return m_maxSpeed * profile->m_topSpeedPercent / 100;
}

// The flags live in CCar, so other cars give null and the caller must check before writing.
uint32_t* CCarBase::RacingFlags() {
  CCar* car = CastToCCar();
  return car ? &car->m_flags : nullptr;
}

bool CCarBase::IsPlayerCarBase() const {
  const CCar* car = CastToCCar();
  return car && car->IsPlayerCar();
}

// ---------------------------------------------------------------- collision mesh

bool CCarBase::LoadMesh(LZMAFile* file, int64_t itemEnd) {
  // A second mesh replaces the first rather than leaking it.
  GAME_ASSERT(m_mesh == nullptr);
  DeleteMesh();
  GAME_ASSERT(file != nullptr);
  if (!file) return false;
  // Drops a mark left by an earlier read, so the test after the count speaks for this read.
  file->clearShortRead();
  // Going through uint16_t keeps large counts positive: a stored 40000 would otherwise arrive as
  // -25536.
  const int n = static_cast<uint16_t>(file->readShort());
  if (file->shortRead()) return false;
  // The count must fit what is left of the item (of the file when its end is not known)
  // before anything is allocated: past it lie the next items' bytes.
  int64_t end = file->fileSize();
  // A negative itemEnd means the end is unknown, and one past the end of the file is ignored.
  if (itemEnd >= 0 && itemEnd < end) end = itemEnd;
  const int64_t left = end - file->ftell();
  // A vertex is three 16-bit values, 6 bytes, so 100 vertices need 600. A negative remainder fails
  // this test too.
  if (static_cast<int64_t>(n) * 6 > left) {
    __android_log_print(ANDROID_LOG_ERROR, "CCarBase", "collision mesh of %d vertices does not fit its %lld bytes", n,
                        static_cast<long long>(left < 0 ? 0 : left));
    return false;
  }

  // Everything is read before a mesh is created. On a failed return from here m_mesh is null, as
  // the old mesh is already gone, and the size fields keep their former values.
  StaticArray<Vector4s> values;
  if (!values.Init(n)) return false;
  for (int i = 0; i < n; ++i) {
    int16_t raw[3];
    if (file->read(raw, sizeof raw) != sizeof raw) return false;
    // The file stores half units.
    values[i] = Vector4s(raw[0] * 2, raw[1] * 2, raw[2] * 2);
  }
  Vector4sArray vertices;
  if (!vertices.Allocate(n)) return false;
  // Doubled 16-bit values stay within 65536 either way, so the first vertex replaces these
  // starting limits. maxX starts at 0 because it collects absolute values.
  int minZ = 99999, maxZ = -99999, minY = 99999, maxY = -99999, maxX = 0;
  for (int i = 0; i < n; ++i) {
    const Vector4s& v = values[i];
    vertices[i] = v;
    if (v.z < minZ) minZ = v.z;
    if (v.z > maxZ) maxZ = v.z;
    if (v.y < minY) minY = v.y;
    if (v.y > maxY) maxY = v.y;
    if (std::abs(v.x) > maxX) maxX = std::abs(v.x);
  }
  CMesh* mesh = new (std::nothrow) CMesh;
  if (!mesh) return false;
  mesh->SetVertices(vertices);
  m_mesh = mesh;
  // The car's front points to negative z: a foremost vertex at z = -300 gives a front length of
  // 300. Both lengths are measured from the origin, which need not be the middle.
  m_lengthFront = -minZ;
  m_lengthRear = maxZ;
  m_halfWidth = maxX;
  m_height = maxY - minY;
  return true;
}

// The pointer is lent, not handed over; the next LoadMesh or DeleteMesh frees what it points to.
CMesh* CCarBase::GetMesh() const {
  GAME_ASSERT(m_mesh != nullptr);
  return m_mesh;
}

// ---------------------------------------------------------------- sections

const RoadSection& CCarBase::GetSection() const { return m_road ? m_road->GetSection(m_section) : NoSection(); }

// The first step back is the car's own m_prevSection and the road supplies the rest: n = 3 asks
// for the section 2 before it. Without a road, any n from 1 up gives m_prevSection.
int CCarBase::GetPrevSectionIndexCar(int n) const {
  if (n < 1) return 0;
  if (n == 1 || !m_road) return m_prevSection;
  return m_road->GetPrevSectionIndex(m_prevSection, n - 1);
}

const RoadSection& CCarBase::GetPrevSectionCar(int n) const {
  return m_road ? m_road->GetSection(GetPrevSectionIndexCar(n)) : NoSection();
}

// Mirrors the walk backwards, starting from m_nextSection; an n below 1 gives the car's own
// section.
int CCarBase::GetNextSectionIndexCar(int n) const {
  if (n < 1) return m_section;
  if (n == 1 || !m_road) return m_nextSection;
  return m_road->GetNextSectionIndex(m_nextSection, n - 1);
}

const RoadSection& CCarBase::GetNextSectionCar(int n) const {
  return m_road ? m_road->GetSection(GetNextSectionIndexCar(n)) : NoSection();
}

bool CCarBase::IsSectionImpassable(int i) {
  Scene* scene = CurrentScene();
  if (!scene || !scene->m_map || !scene->m_map->m_roadData.IsValidIndex(i)) return false;
  const int climb = scene->m_map->m_roadData.m_sections[i].m_climb;
  // Climbs near 0 and near 2048 both count as gentle, so the blocked range lies strictly between
  // the two margins. An invalid index or a missing map reports passable.
  return climb > kIMPASSABLE_ROAD_PITCH && climb < 2048 - kIMPASSABLE_ROAD_PITCH;
}

// Walks over the cross points until the car is no longer past the line through point k of the
// previous and current sections. The result runs from 0 to 9, or is -1 without a map or a valid
// section.
int CCarBase::GetSegmentIdx() const {
  Scene* scene = CurrentScene();
  if (!scene || !scene->m_map) return -1;
  const RoadStruct& road = scene->m_map->m_roadData;
  GAME_ASSERT(road.IsValidIndex(m_section));
  if (!road.IsValidIndex(m_section)) return -1;
  // Section 0 closes the loop: its predecessor is taken as the last main section, whatever
  // m_prevSection holds.
  const int prevIndex = m_section == 0 ? road.m_mainSectionCount - 1 : m_prevSection;
  const RoadSection& prev = road.GetSection(prevIndex);
  const RoadSection& cur = road.GetSection(m_section);
  int k = 0;
  // Side 0 is the side of the higher cross points: the car is past that line.
  while (k < 9 && CCollideCar::CheckPoint2DPosition(m_pos, prev.m_points[k], cur.m_points[k]) == 0) ++k;
  GAME_ASSERT(k <= 9);
  return k;
}

// Answers 5 for ahead of the player and 2 for behind; 2 is also the answer for a tie or when the
// player or road is missing. Section indices decide first, and laps are not considered.
int CCarBase::ComputePlayerPositionFrontBehind() const {
  Scene* scene = CurrentScene();
  const CCar* player = scene ? scene->GetPlayerCar() : nullptr;
  if (!player || !m_road) return 2;
  if (m_section != player->m_section) return m_section > player->m_section ? 5 : 2;
  const Vector4s& target = m_road->GetSection(player->m_nextSection).Centre();
  auto dist = [&](const Vector4s& p) {
    // Only the order of the distances matters, so no root is taken. Dividing by 16 and squaring in
    // 64 bits keeps the sums small: 1600 units count as 100, squared 10000.
    const int64_t dx = (p.x - target.x) / 16, dz = (p.z - target.z) / 16;
    return dx * dx + dz * dz;
  };
  return dist(m_pos) < dist(player->m_pos) ? 5 : 2;
}

// ---------------------------------------------------------------- step operations

void CCarBase::ClearCollision() {
  // The hit is moved to m_lastCarHit before m_carHit is cleared below. Run this once per step,
  // ahead of the contact tests: a second run straight after would raise the counter from 0 to 1.
  if (m_carHit) {
    m_lastCarHit = m_carHit;
    m_stepsSinceCarHit = 0;
  } else {
    ++m_stepsSinceCarHit;
  }
  m_collisionFlags = 0;
  m_carHit = nullptr;
  m_wallImpact = Vector4s();
  m_carImpact = Vector4s();
  if (uint32_t* flags = RacingFlags()) *flags &= ~(CarFlag::kFlankScrape4 | CarFlag::kFlankScrape8);
}

void CCarBase::ComputeCollisionBody() {
  // The box is kept until m_bodyValid is cleared, so code that moves or turns the car must clear
  // it to get a new box.
  if (m_bodyValid) return;
  Vector4s forward, right;
  GetCarForwardAndRight3dShifted12(forward, right);
  // The product first, then the halving: an odd length difference keeps its half unit.
  const int d = m_lengthFront - m_lengthRear;
  // The origin need not be the middle of the car, so the centre shifts by half the length
  // difference: front 300 and rear 200 put it 50 ahead of m_pos.
  m_collisionBody.m_centre = m_pos + Vector4s(forward.x * d / 2 / 4096, forward.y * d / 2 / 4096,
                                              forward.z * d / 2 / 4096);
  m_collisionBody.m_axis1 = forward;
  m_collisionBody.m_axis2 = right;
  m_collisionBody.m_extent1 = (m_lengthFront + m_lengthRear) / 2;
  m_collisionBody.m_extent2 = m_halfWidth;
  m_collisionBody.m_halfHeight = m_height / 2;
  const int e1 = m_collisionBody.m_extent1, e2 = m_collisionBody.m_extent2;
  // Radius of the circle around the box seen from above, height left out: extents 300 and 400 give
  // 500.
  m_collisionBody.m_radius = ISqrt(static_cast<unsigned>(e2 * e2 + e1 * e1));
  m_bodyValid = true;
}

void CCarBase::ComputeWheelPositionAndLanes(const RoadStruct* road) {
  Vector4s forward, right;
  GetCarForwardAndRight3dShifted12(forward, right);
  const bool onRoad = road && road->m_sectionCount > 0;
  WheelPlacement& last = m_lastWheels;
  // Everything the placement below reads: the same inputs give the same wheels.
  const bool same = onRoad && last.road == road && last.sections == road->m_sections &&
                    last.sectionCount == road->m_sectionCount && last.pos == m_pos && last.forward == forward &&
                    last.right == right && last.lengthFront == m_lengthFront && last.lengthRear == m_lengthRear &&
                    last.halfWidth == m_halfWidth && last.section == m_section && last.prevSection == m_prevSection &&
                    last.nextSection == m_nextSection;
  if (same) {
    for (int i = 0; i < 4; ++i) {
      m_wheelPos[i] = last.wheelPos[i];
      m_wheelLane[i] = last.wheelLane[i];
      m_wheelTriangle[i] = last.wheelTriangle[i];
      m_wheelSection[i] = last.wheelSection[i];
      // A previous position of (-1, -1, -1) means not set yet; copying the current one makes the
      // first step show no wheel movement. The cached path has to do this as well.
      if (m_prevWheelPos[i] == Vector4s(-1, -1, -1)) m_prevWheelPos[i] = m_wheelPos[i];
    }
    return;
  }
  if (onRoad) {
    // The inputs are saved before the Normalize calls below change forward and right, because the
    // next call compares the axes as they come in.
    last.road = road;
    last.sections = road->m_sections;
    last.sectionCount = road->m_sectionCount;
    last.pos = m_pos;
    last.forward = forward;
    last.right = right;
    last.lengthFront = m_lengthFront;
    last.lengthRear = m_lengthRear;
    last.halfWidth = m_halfWidth;
    last.section = m_section;
    last.prevSection = m_prevSection;
    last.nextSection = m_nextSection;
  }
  forward.Normalize();
  right.Normalize();
  auto along = [](const Vector4s& axis, int length) {
    return Vector4s(axis.x * length / 4096, axis.y * length / 4096, axis.z * length / 4096);
  };
  const Vector4s front = m_pos + along(forward, m_lengthFront);
  const Vector4s rear = m_pos - along(forward, m_lengthRear);
  const Vector4s side = along(right, std::abs(m_halfWidth));
  // Wheel order is front then rear, with the side against m_right before the side along it.
  // ComputeGroundRotMtx relies on these indices.
  m_wheelPos[0] = front - side;
  m_wheelPos[1] = front + side;
  m_wheelPos[2] = rear - side;
  m_wheelPos[3] = rear + side;
  for (int i = 0; i < 4; ++i) {
    int section = m_section;
    if (onRoad) {
      // The search starts from the car's section, but a wheel can lie in a neighbouring one, so
      // each wheel keeps its own section.
      CCollideCar::UpdateSection(*this, *road, m_wheelPos[i], section, false);
      const RoadSection& sec = road->GetSection(section);
      const RoadSection& prev = road->GetPrevSection(section, 1);
      const int lane = CCollideCar::ComputeLaneForPosition(m_wheelPos[i], sec, prev);
      // The diagonal from the previous section's point to the next point of this one splits the
      // lane into two triangles. Result 0 gives triangle 1, while 1 and 2 give triangle 0.
      const int r = CCollideCar::CheckPoint2DPosition(m_wheelPos[i], prev.m_points[lane], sec.m_points[lane + 1]);
      m_wheelLane[i] = static_cast<uint8_t>(lane);
      m_wheelTriangle[i] = static_cast<uint8_t>(r == 2 ? 0 : 1 - r);
      last.wheelPos[i] = m_wheelPos[i];
      last.wheelLane[i] = m_wheelLane[i];
      last.wheelTriangle[i] = m_wheelTriangle[i];
      last.wheelSection[i] = section;
    }
    m_wheelSection[i] = section;
    if (m_prevWheelPos[i] == Vector4s(-1, -1, -1)) m_prevWheelPos[i] = m_wheelPos[i];
  }
}

void CCarBase::ComputeGroundRotMtx(int& pitch, int& roll, int&) {
  Vector4s w[4];
  for (int i = 0; i < 4; ++i) {
    w[i] = m_wheelPos[i];
    // Suspension travel is added to a copy, so the stored wheel positions stay as placed.
    w[i].y += static_cast<int>(m_suspPos[i]);
  }
  auto wrap = [](int a) {
    while (a > 2048) a -= 2048;
    while (a < -2048) a += 2048;
    // A slope near half a turn is read as a small one the other way: 2040 becomes -8.
    if (a > 1024) a -= 2048;
    return a;
  };
  // Pitch comes from wheels 0 and 2, on one side of the car, and roll from the rear pair. The
  // third output is left untouched.
  pitch = wrap(GetXOrient(w[0], w[2]));
  const int dx = w[3].x - w[2].x, dz = w[3].z - w[2].z;
  roll = wrap(Atan2i(ISqrt(static_cast<unsigned>(dx * dx + dz * dz)), w[3].y - w[2].y));
  const CCar* car = CastToCCar();
  if (car && (car->m_flags & CarFlag::kBike)) roll = 0;
}

void CCarBase::UpdateDirectionVector() {
  m_matrix.DefRotateY(m_yaw);
  m_matrix.RotateX(m_pitch);
  m_matrix.RotateZ(m_roll);
  m_right = Vector4s(m_matrix.e[0], m_matrix.e[1], m_matrix.e[2]);
  // The third axis is negated because the car's front lies towards negative z, as in the mesh
  // lengths.
  m_forward = Vector4s(-m_matrix.e[6], -m_matrix.e[7], -m_matrix.e[8]);
}

void CCarBase::SetInitialVelocity(const Vector4s& v) {
  m_velocity = v;
  m_accel = Vector4s();
  m_smoothedAccel = Vector4s();
  GAME_ASSERT(MaxMagnitude(v) <= kVelocityLimit);
  m_speed = v.SafeLength();
  // Placing the previous position v behind makes the next measured movement start from v instead
  // of zero.
  m_prevPos = m_pos - v;
}

void CCarBase::SetVelocity(float v) { SetInitialVelocity(Vector4s(0, 0, static_cast<int>(v))); }

void CCarBase::UpdateVelocity() {
  m_velocity = m_prePushVelocity;
  const Vector4s movement = m_pos - m_prevPos;
  // Change of velocity per step, scaled by 25: a movement of 110 after a stored 100 gives 250.
  m_accel = (movement - m_velocity) * 25;
  // Each new value weighs one eighth: a steady 800 starting from zero gives 100, then 187.
  m_smoothedAccel = (m_accel + m_smoothedAccel * 7) / 8;
  m_velocity = movement + m_pushVelocity;
  // Too fast a movement keeps the old speed and measures the next step from the older place.
  if (MaxMagnitude(m_velocity) <= kVelocityLimit) {
    m_speed = m_velocity.SafeLength();
    m_prevPos = m_pos;
  }
  // Has to come last, since it stores the finished m_velocity as the reference for the next step's
  // acceleration.
  UpdatePushVelocity();
}

void CCarBase::UpdatePushVelocity() {
  m_prePushVelocity = m_velocity;
  // Pushes fade by a tenth per step for traffic and a fifth for other cars: 1000 becomes 900 or
  // 800. Integer division lets small remainders die out.
  const int k = CastToCTrafficCar() ? 90 : 80;
  if (m_contactCar && m_pushRotation != 0 && AreCarsAlignedAlmostParalel(m_contactCar) && !m_isBlockingCar)
    m_pushRotation = 0;
  m_pushVelocity = m_pushVelocity * k / 100;
  m_pushRotation = m_pushRotation * k / 100;
  // The turn is applied after the fading, so a push rotation of 100 turns a racing car by 80 in
  // this step.
  AddRotation(Vector4s(0, m_pushRotation, 0));
}

void CCarBase::NoteCarImpact(const Vector4s& movement, const Vector4s& normal) {
  GAME_ASSERT(MaxMagnitude(m_carImpact) <= 39999);
  // Adds the part of the movement along the normal, where 4096 is one: 500 straight along it adds
  // 500. The limit is tested before adding, so the sum can end above 1000 and then stops growing.
  if (MaxMagnitude(m_carImpact) < 1000) m_carImpact += normal * (movement.Dot(normal) / 4096) / 4096;
  GAME_ASSERT(MaxMagnitude(m_carImpact) <= 39999);
}

void CCarBase::NoteWallImpact(const Vector4s& movement, const Vector4s& normal) {
  GAME_ASSERT(MaxMagnitude(m_wallImpact) <= 39999);
  // Works like the car impact, but a movement of 10000 or more on an axis is left out altogether.
  if (MaxMagnitude(m_wallImpact) < 1000 && MaxMagnitude(movement) < 10000)
    m_wallImpact += normal * (movement.Dot(normal) / 4096) / 4096;
  GAME_ASSERT(MaxMagnitude(m_wallImpact) <= 39999);
}

void CCarBase::InitFrontalCollision(int minSpeed, int) {
  // -1 means no frontal collision is running; while one is, further calls change nothing.
  if (m_frontalStart != -1) return;
  int start = m_velocity.SafeLength();
  if (start < 1) start = 1;
  m_frontalStart = m_frontalRemaining = start;
  m_frontalMin = minSpeed;
  // A quarter of the starting speed, but at least 1 so that the step is not zero: 400 gives 100,
  // and 3 gives 1.
  m_frontalStep = start / 4 < 1 ? 1 : start / 4;
}

void CCarBase::ForcePosition(const Vector4s& position, const Vector4s&) {
  CCar* car = CastToCCar();
  if (!car) return;
  // The previous position moves too, or UpdateVelocity would take the jump for one step's
  // movement.
  m_pos = m_prevPos = m_launchPoint = position;
  car->m_flags &= ~CarFlag::kAirborne;
  m_driveSpeed = 0.0f;
  m_gearCursor = 0;
  m_gear = 1;
  m_velocity = Vector4s();
  m_speed = 0;
  if (m_road && m_road->m_sectionCount > 0) {
    int out = m_section;
    CCollideCar::RecomputeSection(*this, *m_road, m_pos, out, true);
  }
  m_pitch = m_yaw = m_roll = 0;
  UpdateSectionAndGroundY(m_road, true);
  int pitch = 0, roll = 0, third = 0;
  ComputeGroundRotMtx(pitch, roll, third);
  m_displayAngles[0] = 0.0f;
  m_displayAngles[1] = static_cast<float>(roll);
  m_displayAngles[2] = 0.0f;
  Scene* scene = CurrentScene();
  if (scene) car->SafeRespawn(3072, m_road, scene->m_carList);
}

float CCarBase::GetImpactForceBetweenVectors(Vector2d a, Vector2d b) {
  const float la = a.Length(), lb = b.Length();
  // A zero length would divide by zero below, so it counts as no impact.
  if (la <= 0.0f || lb <= 0.0f) return 0.0f;
  float dot = (a.x * b.x + a.y * b.y) / (la * lb);
  // Rounding can carry the cosine just past 1.
  if (dot > 1.0f) dot = 1.0f;
  if (dot < -1.0f) dot = -1.0f;
  // The part of a at right angles to b: a of length 10 gives 10 when perpendicular and 0 when
  // parallel. The length of b cancels out. The clamps matter because acosf returns NaN outside -1
  // to 1.
  return la * sinf(acosf(dot));
}

// ---------------------------------------------------------------- alignment tests

namespace {

int HeadingProduct(const CCarBase& a, const CCarBase& b) {
  // Dividing both 4096-scaled axes by 64 leaves a product on the same scale, 4096 at most, without
  // a large intermediate value.
  const Vector4s fa = a.GetCarForwardShifted12() / 64, fb = b.GetCarForwardShifted12() / 64;
  return Fold(fa.Dot(fb));
}

// Measures the line from b to a against the heading of b, so swapping the cars can change the
// result.
int DistanceProduct(const CCarBase& a, const CCarBase& b) {
  Vector4s d = a.m_pos - b.m_pos;
  d.Normalize();
  return Fold(d.Dot(b.GetCarForwardShifted12()) / 4096);
}

bool Parallel(int h) { return h < 200 || h > 3900; }

}  // namespace

bool CCarBase::AreCarsAlignedAlmostParalel(const CCarBase* other) const {
  return other && Parallel(HeadingProduct(*this, *other));
}

bool CCarBase::AreCarsAlignedForSideImpact(const CCarBase* other) const {
  if (!other) return false;
  const int h = HeadingProduct(*this, *other);
  // These bounds leave a gap to the parallel test: a product of 300 passes neither.
  return h >= 400 && h <= 3699;
}

bool CCarBase::AreCarsAlignedForFrontalImpact(const CCarBase* other) const {
  if (!other) return false;
  const int d = DistanceProduct(*this, *other);
  return Parallel(HeadingProduct(*this, *other)) && (d < 400 || d > 3700);
}

bool CCarBase::AreCarsAlignedForFrontBackImpact(const CCarBase* other) const {
  return AreCarsAlignedForFrontalImpact(other);
}

bool CCarBase::AreCarsAlignedForParalelSideImpact(const CCarBase* other) const {
  if (!other) return false;
  const int h = HeadingProduct(*this, *other), d = DistanceProduct(*this, *other);
  // The heading band is wider than in Parallel: 550 passes here and fails there. The distance
  // product must also lie from 900 to 3199, which excludes what the frontal test accepts.
  return (h < 600 || h > 3500) && d >= 900 && d <= 3199;
}
