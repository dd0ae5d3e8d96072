// The car object: construction and teardown, the car record and its tuning, the accessors
// of the virtual slots and the car's small operations.
#include <climits>
#include <cmath>
#include <cstdlib>
#include <cstring>
#include <new>

#include "Assert.h"
#include "CGameSettings.h"
#include "CSingleton.h"
#include "CarSounds.h"
#include "Game.h"
#include "GameStates/gxGameState.h"
#include "IO/File_CNT.h"
#include "Lib3D/GameCameras/CGameCamera.h"
#include "Packages/GamePackageMgr.h"
#include "Packages/Package.h"
#include "Physics/CCar.h"
#include "Physics/CCar_Config.h"
#include "Physics/CMesh.h"
#include "Physics/ConvexHull.h"
#include "Physics/FixedMath.h"
#include "Physics/Map.h"
#include "Scene/Scene.h"
#include <android/log.h>

namespace {

constexpr const char* kTag = "CCar";
constexpr int kFps = 25;
constexpr int kCarRecordLib = 2;

// The record's raw values that the tuning changes before they are converted.
struct RawRecord {
  int gearCount = 0;
  int gears[CCarBase::kMaxGears][5] = {};  // km/h, 1/100 s, revs low, revs high, half degrees
  int steerSpeed = 0;
  int handling2 = 0;
  int camera5[4] = {};
  int64_t itemEnd = -1;  // where the record's item ends: its mesh lies before it
};

// Reads exactly n bytes or fails; every read of the record goes through here.
bool ReadBytes(LZMAFile* f, void* out, uint32_t n) { return n == 0 || f->read(out, n) == n; }
// The record's numbers are stored low byte first. Building them byte by byte keeps the result
// independent of the processor's byte order and of the buffer's alignment, which matters because
// several fields start at odd offsets.
int U8(const uint8_t* p) { return p[0]; }
int U16(const uint8_t* p) { return p[0] | (p[1] << 8); }
// The cast to int16_t brings the sign back: bytes FF FF give 65535 from U16 and -1 here.
int S16(const uint8_t* p) { return static_cast<int16_t>(U16(p)); }
int32_t S32(const uint8_t* p) { return static_cast<int32_t>(static_cast<uint32_t>(U16(p)) | (static_cast<uint32_t>(U16(p + 2)) << 16)); }
// Copying the bits is the defined way to view an integer as a float; a pointer cast would break
// the aliasing rules.
float F32(const uint8_t* p) {
  const uint32_t bits = static_cast<uint32_t>(S32(p));
  float f;
  std::memcpy(&f, &bits, 4);
  return f;
}

// Returns -1 so that a failing step can log and leave in one statement. The callers pass on that
// value as their own result.
int Refuse(const char* why, int index) {
  __android_log_print(ANDROID_LOG_ERROR, kTag, "car record %d: %s", index, why);
  return -1;
}


}  // namespace

int CCarTiming::GetTimeInMilliSeconds() const { return frames * 1000 / kFps; }
// Time is kept in whole frames of 40 ms and the division drops the rest: 100 ms becomes 2 frames,
// which read back as 80 ms.
void CCarTiming::SetFramesFromMilliSeconds(int ms) { frames = ms * kFps / 1000; }

// The ramp gravity set here lasts until a record is read, which replaces both values. Race type 8
// starts with the highest crime level the police table knows; UpdateCrimeLevel sets the level
// again while such a race runs.
CCar::CCar(int slot) : m_slot(slot) {
  m_rampGravityReset = 2.5f;
  m_rampGravity = 2.5f;
  m_throttleHoldSteps = 8;
  if (g_pMainGameClass && g_pMainGameClass->m_raceType == 8) {
    m_crimeLevel = 5;
    m_crimePoints = 10000;
  }
}

// The car owns its hulls and sounds. The hull pointers are cleared as they are deleted, the same
// pattern ComputeEnveloppe uses when it rebuilds them.
CCar::~CCar() {
  CleanEmitters();
  for (CConvexHull*& hull : m_hulls) {
    delete hull;
    hull = nullptr;
  }
  DeleteSounds();
}

int CCar::GetCarBounceFactor() const { return (m_flags & CarFlag::kBike) ? 512 : 1024; }
Vector4s CCar::GetCarRotation3d() const { return Vector4s(m_pitch, m_yaw, m_roll); }
int CCar::GetCarRotation2d() const { return m_yaw; }
Vector4s CCar::GetCarForwardShifted12() const { return m_forward; }
Vector4s CCar::GetCarRightShifted12() const { return m_right; }
void CCar::GetCarForwardAndRight3dShifted12(Vector4s& forward, Vector4s& right) const {
  forward = m_forward;
  right = m_right;
}
// All three angles change before the direction update runs, so that it works on the complete new
// rotation.
void CCar::AddRotation(const Vector4s& d) {
  m_pitch += d.x;
  m_yaw += d.y;
  m_roll += d.z;
  UpdateDirectionVector();
}
int CCar::GetMaxSpeed() { return GetTopSpeedIncludingNitros(); }
// This is the reduced value stored by computeMaxSpeed, 65 % of the top gear's speed, and not
// m_topSpeed itself.
int CCar::GetTopSpeedIncludingNitros() const { return m_maxSpeed; }

// Points from the centre of the previous section to that of the current one, so its length is the
// distance between them. Without a road or sections it is the zero vector. Both indices are used
// as they stand and must have been set for this road.
Vector4s CCar::GetRoadVectorUnderCar() const {
  if (!m_road || m_road->m_sectionCount < 1) return Vector4s();
  return m_road->GetSection(m_section).Centre() - m_road->GetSection(m_prevSection).Centre();
}

// ------------------------------------------------------------------ the car record

// Reads record `index` of the open lib 2 up to its mesh (left at the reader's position).
// 0, or -1 (logged) for a record the car cannot be built from.
// libEnd: where the lib ends in the file (its size from the package), or -1 when unknown.
static int ReadCarRecord(CCar& car, LZMAFile* f, int index, RawRecord& raw, int64_t libEnd) {
  // The caller hands over the reader at the start of the lib, and the index offsets count from
  // there, so this position has to be taken before the first read.
  const uint32_t lib = f->ftell();
  int64_t fileEnd = f->fileSize();
  // The package's size only narrows the bound. A lib end that is unknown, or that lies outside the
  // file, leaves the file's own end in force.
  if (libEnd > lib && libEnd < fileEnd) fileEnd = libEnd;
  // Clears the mark of an earlier short read, because the last check of this function must speak
  // for this record alone.
  f->clearShortRead();
  uint8_t head[2];
  if (!ReadBytes(f, head, 2)) return Refuse("no index", index);
  const int count = S16(head);
  if (index < 0 || index >= count) return Refuse("not in the lib", index);
  uint8_t entry[6];
  // The lib opens with a two-byte count and then six bytes per record, of which the first four are
  // the offset and the last two are not used here.
  f->fseek(2 + 6 * static_cast<uint32_t>(index), lib);
  if (!ReadBytes(f, entry, 6)) return Refuse("index entry cut short", index);
  const uint32_t offset = static_cast<uint32_t>(S32(entry));
  // Offsets count from the end of the index. With 3 records and an offset of 100, the item starts
  // at lib + 2 + 18 + 100, that is lib + 120. The sum is made in 64 bits so that a huge offset
  // cannot wrap round to a small one.
  const int64_t start = static_cast<int64_t>(lib) + 2 + 6 * static_cast<int64_t>(count) + offset;
  if (start >= fileEnd) return Refuse("offset beyond the file", index);
  // The item ends where the next begins (the lib's end for the last).
  raw.itemEnd = fileEnd;
  // The reader already stands on the next entry, so no seek is needed. Its offset counts only if
  // it lies after this start and before the bound; otherwise the item is taken to run to the
  // bound.
  if (index + 1 < count) {
    uint8_t next[6];
    if (!ReadBytes(f, next, 6)) return Refuse("index entry cut short", index);
    const int64_t end = static_cast<int64_t>(lib) + 2 + 6 * static_cast<int64_t>(count) + static_cast<uint32_t>(S32(next));
    if (end > start && end < raw.itemEnd) raw.itemEnd = end;
  }
  f->fseek(static_cast<uint32_t>(start), 0);

  uint8_t g;
  if (!ReadBytes(f, &g, 1)) return Refuse("cut short", index);
  // The count is a signed byte, so FF reads as -1 and is refused. This check has to come before
  // the gear read, because the buffer holds ten bytes for at most kMaxGears gears.
  const int gears = static_cast<int8_t>(g);
  if (gears < 1 || gears > CCarBase::kMaxGears) return Refuse("gear count outside 1-8", index);
  raw.gearCount = gears;
  uint8_t buf[10 * CCarBase::kMaxGears];
  if (!ReadBytes(f, buf, 10 * gears)) return Refuse("gears cut short", index);
  for (int i = 0; i < gears; ++i)
    for (int k = 0; k < 5; ++k) raw.gears[i][k] = U16(buf + 10 * i + 2 * k);
  if (raw.gears[gears - 1][0] == 0) return Refuse("top gear of 0 km/h", index);

  // Offsets 1 + 10G on: 105 bytes of handling, camera, mass, class and preset count.
  uint8_t b[105];
  if (!ReadBytes(f, b, sizeof b)) return Refuse("record cut short", index);
  // Offsets here are relative to the end of the gear rows. Bytes 0-5, 8-11 and 63 are read but not
  // used; they still have to be consumed, since the presets follow directly after byte 104.
  car.m_brakePower = U8(b + 6);
  car.m_slideSlowdown = U8(b + 7);
  // Whole-number percentages lose their fraction: a slowdown of 50 gives an engine brake of 30,
  // one of 51 also gives 30.
  car.m_engineBrakePower = car.m_slideSlowdown * 60 / 100;
  car.m_maxSlideBase = U16(b + 12) * 5 / 2;
  car.m_driftShiftMax = U16(b + 14) * 2 / 3;
  raw.steerSpeed = U16(b + 16);
  raw.handling2 = U16(b + 18);
  for (int i = 0; i < 4; ++i) raw.camera5[i] = U16(b + 20 + 2 * i);
  int b6[13];
  for (int i = 0; i < 13; ++i) b6[i] = S16(b + 28 + 2 * i);
  const float v7a = F32(b + 54), v7b = F32(b + 58);
  car.m_gearChangeTime = U8(b + 62);
  const float b9a = F32(b + 64), b9b = F32(b + 68);
  car.m_mass = S32(b + 72);
  const int cls = U8(b + 76);
  // These 16 bytes stay raw; GetDisplayStat decodes them later as four floats.
  std::memcpy(car.m_recordBytes, b + 77, 16);
  const int presets = S32(b + 93);
  car.m_presetExtra[0] = S32(b + 97);
  car.m_presetExtra[1] = S32(b + 101);

  // Camera values: B6 0-8, then B5, then B9; B6 9-12 on their own.
  for (int i = 0; i < 9; ++i) car.m_camera[i] = b6[i];
  for (int i = 0; i < 4; ++i) car.m_cameraValues[i] = b6[9 + i];
  const int64_t v7 = Lib3D_NameSpace::FixFromFloat(v7a);
  // Raises the value by 85/256, about a third: 4096 becomes 4096 + 1360 = 5456. The sum is 64 bits
  // wide and is then clamped, so that a large float from the record ends at the int limits instead
  // of wrapping.
  const int64_t ramp = v7 + v7 * 85 / 256;
  car.m_rampValue0 = static_cast<int>(ramp > INT_MAX ? INT_MAX : (ramp < INT_MIN ? INT_MIN : ramp));
  car.m_rampGravityReset = v7b;
  car.m_rampGravity = v7b;
  // The sign is dropped and degrees become units of 2048 to a full turn, so 90 and -90 both give
  // 512 before the conversion to fixed point.
  car.m_camera[11] = Lib3D_NameSpace::FixFromFloat(std::fabs(b9a) * 2048.0f / 360.0f);
  car.m_camera[12] = Lib3D_NameSpace::FixFromFloat(std::fabs(b9b) * 2048.0f / 360.0f);
  // Class 0 also sets the bike flag, which is why InitCar clears m_flags before it reads the
  // record. Classes 1 and 3 are kept and the rest fall back to 2, for example 7.
  if (cls == 0) {
    car.m_class = 0;
    car.m_flags |= CarFlag::kBike;
  } else {
    car.m_class = (cls == 1 || cls == 3) ? cls : 2;
  }

  GAME_ASSERT(presets != 0);
  // The count is checked against the bytes left before the loop trusts it. The product is 64 bits
  // wide, so a huge count cannot overflow into one that seems to fit.
  const int64_t left = fileEnd - f->ftell();
  if (presets < 1 || static_cast<int64_t>(presets) * 48 > left) return Refuse("preset count outside the lib", index);
  // The car keeps the first kMaxPresets; the others are read past.
  car.m_presetCount = presets < CCar::kMaxPresets ? presets : CCar::kMaxPresets;
  // All presets are read even if they are not kept, because the mesh comes right after the last
  // one and LoadMesh continues from the reader's position.
  for (int p = 0; p < presets; ++p) {
    uint8_t pb[48];
    if (!ReadBytes(f, pb, 48)) return Refuse("presets cut short", index);
    if (p >= CCar::kMaxPresets) continue;
    for (int k = 0; k < 12; ++k) car.m_presets[p][k] = F32(pb + 4 * k);
  }
  // The first preset exists by now, since a count below 1 was refused above.
  std::memcpy(car.m_defaultColors, car.m_presets[0], sizeof car.m_defaultColors);
  if (f->shortRead()) return Refuse("cut short", index);
  return 0;
}

// Camera values of B5 go between B6's first nine and B9's two.
static void StoreCameraB5(CCar& car, const RawRecord& raw) {
  for (int i = 0; i < 2; ++i) car.m_camera[9 + i] = raw.camera5[i];
  for (int i = 0; i < 4; ++i) car.m_cameraB5[i] = raw.camera5[i];
}

// Builds the car from its settings and record and returns 0, or -1 if the car cannot be used. The
// steps depend on each other: the record gives raw values, tuning alters them, and only then are
// they converted to game units. A refused car keeps the fields written so far, so the caller must
// not drive it. With dataOnly it stops after the record, with neither mesh nor gear table.
int CCar::InitCar(const CCarSettings& s, int carIndex, bool applyTuning, bool dataOnly) {
  Game* game = g_pMainGameClass;
  // 1. Reset.
  m_carKind = kCarKindRacing;
  m_game = game;
  m_driverName = s.name;
  m_flags = 0;
  m_maxRpm = INT_MAX;
  m_nitroSoundOn = false;
  m_raceFinished = false;
  m_frozen = false;
  m_aiLane = -999;
  m_startBoost = true;
  m_slideAngle = m_slideOffset = 0;
  m_driftDir = m_driftAngle = m_driftShift = m_driftExitShift = m_driftSteps = 0;
  m_steer = m_steerVelocity = m_steerSmoothed = m_wheelAngle = m_wheelWallAngle = 0;
  m_model = s.recordIndex;
  m_package = s.packageId;

  // 2. The record.
  CGamePackage* package = CSingleton<GamePackageMgr>::GetInstance()->GetPackage(s.packageId);
  LZMAFile* file = package ? package->GetLZMAFile(kCarRecordLib) : nullptr;
  GAME_ASSERT(file != nullptr);
  if (!file) return Refuse("no car-record lib", s.recordIndex);
  RawRecord raw;
  const int32_t libSize = package->GetMainPackage().GetLibSize(kCarRecordLib);
  // The reader still stands at the lib's start here, so start plus size gives the end. A size of 0
  // or less means it is unknown.
  const int64_t libEnd = libSize > 0 ? static_cast<int64_t>(file->ftell()) + libSize : -1;
  // From here on each way out has to close the lib, as the failure, the data-only return and the
  // path past the mesh all do.
  if (ReadCarRecord(*this, file, s.recordIndex, raw, libEnd) != 0) {
    package->CloseLZMA(kCarRecordLib);
    return -1;
  }
  if (dataOnly) {
    package->CloseLZMA(kCarRecordLib);
    return 0;
  }
  // 3. The collision mesh; a car needs at least one vertex for its wheels and outline.
  const bool meshOk = LoadMesh(file, raw.itemEnd);
  package->CloseLZMA(kCarRecordLib);
  if (!meshOk || !m_mesh || m_mesh->m_vertices.Count() < 1) {
    DeleteMesh();
    return Refuse("no collision mesh", s.recordIndex);
  }

  // 4. Nitro.
  m_nitroCapacity = static_cast<int>(carcfg::Get(carcfg::NITRO_CAPACITY));
  m_nitroMaxLevel = static_cast<int>(carcfg::Get(carcfg::NITRO_MAX_LEVEL));
  m_nitroBonus = 0.0f;

  // 5. Tuning on the raw values.
  const int top = raw.gearCount - 1;
  // Cars in the menu slot stay at their record's values, as do cars built while there is no game
  // object.
  if (applyTuning && m_slot != kMenuSlot && game) {
    TUNING_KIT kit;
    GetCumulatedTuningEffect(game->GetCarModel(carIndex), kit);
    const int* k = kit.words;
    // Word 2 is a percentage change to the gear times: -20 turns a time of 500 into 400. A sum
    // below 0 is held at 0 so that no time becomes negative.
    const float durationPct = static_cast<float>(k[2] + 100 > 0 ? k[2] + 100 : 0);
    for (int i = 0; i < raw.gearCount; ++i) raw.gears[i][1] = static_cast<int>(raw.gears[i][1] * durationPct / 100.0f);
    GAME_ASSERT(top < 1 || raw.gears[top][0] + k[5] > raw.gears[top - 1][0]);
    // Only the top gear gets faster, by word 5 as a percentage: 200 km/h with 10 becomes 220. The
    // lower gears keep their speeds.
    raw.gears[top][0] = raw.gears[top][0] + raw.gears[top][0] * k[5] / 100;
    const int handlingPct = k[4] + 100 > 0 ? k[4] + 100 : 0;
    raw.steerSpeed = raw.steerSpeed * handlingPct / 100;
    raw.handling2 = raw.handling2 * handlingPct / 100;
    raw.camera5[0] = raw.camera5[0] * handlingPct / 100;
    raw.camera5[1] = raw.camera5[1] * handlingPct / 100;
    // Each point of word 6 adds 500 before the bonus multiplies the sum: 2000 with 2 points and a
    // bonus of 0.5 gives 3000 * 1.5 = 4500.
    m_nitroCapacity = static_cast<int>((m_nitroCapacity + k[6] * 500) * (1.0f + game->GetGirlBonus(1)));
    m_nitroBonus = static_cast<float>(k[7]) * 0.05f;
  }
  // A raw 150 is 1.0 in 4096ths, so 75 gives 2048. The double constants keep the fraction until
  // the final cast.
  m_steerRate = m_steerRateBase = static_cast<int>(raw.steerSpeed / 150.0 * 4096.0);
  StoreCameraB5(*this, raw);

  // 6. Placement.
  if (m_slot != kMenuSlot) {
    m_section = s.startSection;
    // Without a loaded map the car keeps the road pointer it already had.
    m_road = game && game->m_scene && game->m_scene->m_map ? &game->m_scene->m_map->m_roadData : m_road;
    if (m_road && m_road->IsValidIndex(m_section)) {
      m_prevSection = m_road->GetPrevSectionIndex(m_section, 1);
      m_nextSection = m_road->GetNextSectionIndex(m_section, 1);
    }
    m_steer = 0;
    m_driveSpeed = 0.0f;
    if (s.position) {
      m_pos = *s.position;
      m_groundY = s.position->y;
    }
    if (s.rotation) SetRotation(*s.rotation);
    UpdateDirectionVector();
    // The remembered positions all start at the car's own, so this block must follow the
    // placement; otherwise they would still refer to where the car was before.
    m_prevPos = m_animOrigin = m_launchPoint = m_pos;
    m_jumpStart = m_pos;
    m_displayPosInt = m_pos;
    if (game && game->m_scene && game->m_scene->GetPlayerCar() == this && game->m_scene->m_camera)
      game->m_scene->m_camera->m_pos = game->m_scene->m_camera->m_displayPos = m_pos;
  }

  // 7. Gear table.
  const bool human = s.human != 0;
  // Clears every row first, so that a car set up again with fewer gears keeps none of the old
  // ones.
  for (int i = 0; i < kMaxGears; ++i) m_gears[i] = CarGear();
  for (int i = 0; i < raw.gearCount; ++i) {
    CarGear& gear = m_gears[i];
    // Turns km/h into distance units per step of 1/25 s: 225 km/h is 160 units and 100 km/h is 71.
    // Anything under 2 km/h rounds down to 0, which the check after the loop refuses for the top
    // gear.
    gear.speed = raw.gears[i][0] * 160 / (kFps * 9);
    // Hundredths of a second become 4096ths: 150 gives 6144, a second and a half.
    gear.duration = raw.gears[i][1] * 4096 / 100;
    gear.rpmLow = raw.gears[i][2];
    gear.rpmHigh = raw.gears[i][3];
    // Half degrees become units of 2048 per turn, so 90 (45 degrees) gives 256; a human driver
    // gets half as much again, 384.
    gear.turnAngle = raw.gears[i][4] * 2048 / 720;
    if (human) gear.turnAngle = gear.turnAngle * 3 / 2;
  }
  m_topGear = top;
  if (m_gears[top].speed < 1) {
    // Tuning can bring the top gear below a unit a step: the refused car keeps no mesh either.
    DeleteMesh();
    return Refuse("top gear below one unit a step", s.recordIndex);
  }
  m_rpmMin = static_cast<float>(m_gears[0].rpmLow);
  m_rpmRange = static_cast<float>(m_gears[top].rpmHigh - m_gears[0].rpmLow);
  // Row 1 is the gear the car starts in, as m_gear is set to 1 below.
  m_firstGearDuration = m_gears[1].duration;
  computeMaxSpeed();

  // 8. Driving defaults.
  m_gear = m_prevGear = 1;
  m_gearCursor = 0;
  m_gearChangeTimer = 0;
  m_driveSpeed = 0.0f;
  m_rpm = 1000;
  m_engineRevs = 0;
  m_grip = 0x100000;
  m_slideGrowth = 1;
  m_slideDecay = 3;
  m_brakeDistancePct = 1.5f;
  m_brakeFadePct = 100;
  m_brakeFadeSteps = 0;
  m_brakePressed = false;
  m_maxRpm = m_gears[top].rpmHigh;
  // The same conversion as in the gear table, with 120 * 160 and 60 * 160 multiplied out: 85 and
  // 42 units a step.
  m_speed120Kmh = 19200 / (kFps * 9);
  m_speed60Kmh = 9600 / (kFps * 9);
  m_brakeIntensity = m_accelState = m_yawDelta = m_shiftLean = 0;
  m_turnLimit = 0;
  m_brakeHeldSteps = 0;
  m_fullLockSteps = 0;
  m_slipstream = false;
  m_driftIntoSteps = m_driftCounterSteps = m_driftStepCount = m_driftStartSpeed = 0;
  m_driftSegmentCount = 0;
  m_driftLastSection = -1;
  m_driftEdgeMin = 18;
  m_driftEdgeMax = 0;
  m_lapsDone = 0;
  m_lapTime = m_lastLapTime = m_bestLapTime = m_raceTime = CCarTiming();
  m_startSection = s.startSection;
  if (s.startSection >= 101) {
    m_lapQuarter = 3;
    m_prevLapQuarter = -1;
  } else {
    m_lapQuarter = m_prevLapQuarter = 0;
  }
  m_rank = s.grid;
  m_playerPlace = 4;
  m_aiState = m_aiStateTime = m_aiGrid = 0;
  m_aiLaneTimer = 0;
  m_lane = 0;
  m_aiRandomFlag = -1;
  m_nitroRequest = -1;
  m_nitroLevel = m_nitroTime = m_nitroSteps = m_nitroDenyTimer = m_lastNitroPress = 0;
  m_finishSteps = 0;
  m_errorPenalty = 0;

  // 9. AI cars: their top gear runs 30 % faster, the base's speeds keep the record's.
  if (!human) {
    GAME_ASSERT(s.grid <= 8);
    m_aiState = 0;
    m_aiGrid = s.grid;
    m_rank = s.grid;
    m_personality = m_personalityKept = s.personality;
    m_perkGroup = s.group;
    // Runs after computeMaxSpeed on purpose of order: calling that method again later would carry
    // the raised speed, 130 for 100, into m_topSpeed and m_maxSpeed.
    m_gears[top].speed = m_gears[top].speed * 130 / 100;
  }
  // 10. Disabled start.
  if (s.active == 0) {
    m_flags |= CarFlag::kDisabled;
    m_disabledSection = s.startSection - 1;
  } else {
    m_disabledSection = 0;
  }
  // 11. AI lap target.
  if (m_slot != kMenuSlot) {
    const CMap* map = game && game->m_scene ? game->m_scene->m_map : nullptr;
    m_aiLapTarget = human ? (map ? map->m_lapCount : 0) : s.grid;
  }
  // 12. Nitro reserve, section and wheels.
  ResetNitro();
  if (game && game->m_scene && m_road && m_road->IsValidIndex(m_section)) {
    UpdateSectionAndGroundY(m_road, true);
    ComputeWheelPositionAndLanes(m_road);
  }
  // 13. Engine sound, unless the main menu is on the stack.
  if (game && !game->IsStateActive(STATE_MAIN_MENU)) {
    // Removes the sounds of an earlier setup before the pointers are overwritten. The allocations
    // return null on failure, so the parameters and the sound choice below each test their
    // pointer.
    DeleteSounds();
    m_sounds = new (std::nothrow) CarSounds;
    m_soundParams = m_sounds ? new (std::nothrow) CarSoundParameters : nullptr;
    if (m_soundParams) {
      m_soundParams->state = 0;
      m_soundParams->startUp = 0;
      m_soundParams->rpm = m_soundParams->throttleState = m_soundParams->gear = 0;
      m_soundParams->volume = 0.0f;
      m_soundParams->blowOffValue = m_soundParams->turboValue = 0;
    }
    m_engineSoundState = 0;
    // The preset 6 stands when the index is outside the car table; like any value other than 0-5,
    // it ends in the default case below.
    int kind = 6;
    if (carIndex >= 0 && carIndex < game->GetCarCount() && game->m_cars)
      kind = game->m_cars[carIndex].engineSound;
    else
      __android_log_print(ANDROID_LOG_WARN, kTag, "car %d outside the car table: V12 engine sound", carIndex);
    if (m_sounds) {
      switch (kind) {
        case 0: Init4CylNaSounds(); break;
        case 1: Init4CylTurboSounds(); break;
        case 2: InitSuperbikeSounds(); break;
        case 3: InitV6naSounds(); break;
        case 4: InitV6TurboSounds(); break;
        case 5: InitV8Sounds(); break;
        default: InitV12Sounds(); break;
      }
    }
  }
  return 0;
}

// The order matters: ComputeEnveloppe cuts the mesh by the extents that ComputeExtend has just
// measured.
void CCar::AddPlayerCarFeatures() {
  ComputeExtend();
  ComputeEnveloppe();
}

void CCar::ComputeExtend() {
  // The box starts inside out so that the first vertex replaces both ends. Without a mesh it stays
  // that way, with each minimum above its maximum.
  m_extentMin = Vector4s(100000, 100000, 100000);
  m_extentMax = Vector4s(-100000, -100000, -100000);
  if (!m_mesh) return;
  const Vector4sArray& v = m_mesh->m_vertices;
  for (int i = 0; i < v.Count(); ++i) {
    if (v[i].x < m_extentMin.x) m_extentMin.x = v[i].x;
    if (v[i].y < m_extentMin.y) m_extentMin.y = v[i].y;
    if (v[i].z < m_extentMin.z) m_extentMin.z = v[i].z;
    if (v[i].x > m_extentMax.x) m_extentMax.x = v[i].x;
    if (v[i].y > m_extentMax.y) m_extentMax.y = v[i].y;
    if (v[i].z > m_extentMax.z) m_extentMax.z = v[i].z;
  }
}

// Builds four hulls from slices of the mesh, replacing any earlier ones: the middle and the high-z
// third of the length, then the lower and the upper half of the height. An allocation that fails
// leaves a null entry, so users of m_hulls have to test for it.
void CCar::ComputeEnveloppe() {
  GAME_ASSERT(m_mesh != nullptr);
  if (!m_mesh) return;
  for (CConvexHull*& hull : m_hulls) {
    delete hull;
    hull = nullptr;
  }
  const CMesh& mesh = *m_mesh;
  const Vector4s lo = m_extentMin, hi = m_extentMax;
  // With z from -300 to 300 a third is 200, so hull 0 covers -100 to 100 and hull 1 covers 100 to
  // 300.
  const int third = (hi.z - lo.z) / 3;
  const int midY = (lo.y + hi.y) / 2;
  m_hulls[0] = new (std::nothrow) CConvexHull(mesh, 0, lo.z + third, hi.z - third);
  m_hulls[1] = new (std::nothrow) CConvexHull(mesh, 0, hi.z - third, hi.z);
  m_hulls[2] = new (std::nothrow) CConvexHull(mesh, 1, lo.y, midY);
  m_hulls[3] = new (std::nothrow) CConvexHull(mesh, 1, midY, hi.y);
  // A strip on the low-x side: for x from -100 to 100 it runs from -100 to -50. The height hulls
  // are constrained to it only if the test of the same strip gives more than 1.
  const int quarter = lo.x + (hi.x - lo.x) / 4;
  for (int h = 2; h <= 3; ++h)
    if (m_hulls[h] && m_hulls[h]->TestConstraint(mesh, 2, lo.x, quarter) > 1)
      m_hulls[h]->ApplyContraints(mesh, 2, lo.x, quarter);
  if (m_hulls[2] && m_hulls[2]->TestConstraint(mesh, 0, lo.z, hi.z) >= 2) m_hulls[2]->ApplyContraints(mesh, 0, lo.z, hi.z);
}

void CCar::computeMaxSpeed() {
  // A gear index outside the table falls back to row 0. A top speed of 160 gives a maximum of 104.
  m_topSpeed = m_gears[m_topGear >= 0 && m_topGear < kMaxGears ? m_topGear : 0].speed;
  m_maxSpeed = m_topSpeed * 65 / 100;
}

int CCar::GetGearChangeTime() const { return m_gearChangeTime + 4; }

// Speed gained over the gear below, divided by the gear's duration in 4096ths of a second and
// scaled by 65536. Going from 71 to 142 in 8192 (two seconds) gives 568. Row 0 counts from
// standstill, and a gear without a duration gives 0 instead of a division by zero.
int CCar::GetCurrentAcceleration12() const {
  const int g = m_gear >= 0 && m_gear < kMaxGears ? m_gear : 0;
  const int below = g > 0 ? m_gears[g - 1].speed : 0;
  if (m_gears[g].duration < 1) return 0;
  return static_cast<int>((static_cast<int64_t>(m_gears[g].speed - below) << 16) / m_gears[g].duration);
}

void CCar::ResetNitro() {
  // The car starts with a quarter of its capacity, cut to a whole number: 4500 gives 1125.
  m_nitro = static_cast<float>(m_nitroCapacity / 4);
  m_nitroLevel = 0;
}

void CCar::AddNitro(float x) {
  m_nitro += x;
  if (m_nitro > static_cast<float>(m_nitroCapacity)) m_nitro = static_cast<float>(m_nitroCapacity);
}

int CCar::GetNitroTimeTotal() const {
  return static_cast<int>(carcfg::Level(carcfg::NITRO_LV1_TIME, m_nitroLevel));
}

int CCar::Limit(int x, int lo, int hi) { return x < lo ? lo : (x > hi ? hi : x); }
// The percentage is limited first, so the result stays between the two ends: Blend(100, 200, 25)
// is 125 and a percentage of 150 gives 200.
int CCar::Blend(int a, int b, int pct) { return a + (b - a) * Limit(pct, 0, 100) / 100; }

bool CCar::IsShortcutEdgeAround() const {
  if (!m_road || !m_road->IsValidIndex(m_section)) return false;
  const int n = m_road->m_mainSectionCount > 0 ? m_road->m_mainSectionCount : m_road->m_sectionCount;
  for (int d = -7; d <= 7; ++d) {
    int i = m_section + d;
    // Only a car on the main loop wraps round: at section 3 of 200, seven back is -4, which
    // becomes 196. Past the main sections the index is used as it is, and invalid ones are
    // skipped.
    if (m_section < n) i = ((i % n) + n) % n;
    if (!m_road->IsValidIndex(i)) continue;
    const RoadSection& r = m_road->GetSection(i);
    if (r.m_shortcutFirst != -1 || r.m_shortcutLast != -1) return true;
  }
  return false;
}

// With a road, the answer is false only if neither the current nor the next section has a
// crossing. An invalid index counts as having none.
bool CCar::IgnoreCrossing() const {
  if (!m_road) return true;
  const bool current = m_road->IsValidIndex(m_section) && m_road->GetSection(m_section).m_crossing >= 0;
  const bool next = m_road->IsValidIndex(m_nextSection) && m_road->GetSection(m_nextSection).m_crossing >= 0;
  if (!next) return current;
  return true;
}

bool CCar::CheckForTunnelAround(const RoadStruct*, int, int) const { return false; }

// Only police cars without a human driver can be left out, and only once the player's race is
// finished. With no scene or player the answer stays true.
bool CCar::ShouldUpdateAndRender() const {
  if (!m_isPolice || (m_flags & CarFlag::kHuman)) return true;
  const Scene* scene = g_pMainGameClass ? g_pMainGameClass->m_scene : nullptr;
  const CCar* player = scene ? scene->GetPlayerCar() : nullptr;
  return !(player && player->m_raceFinished);
}

float CCar::GetDisplayStat(int k) const {
  if (k < 0 || k > 3) return 0.0f;
  return F32(m_recordBytes + 4 * k);
}

// Sums the kits marked with 1 in the second byte of their pair. Words 2 to 6 add up, while word 7
// takes the highest: kits with 5 and 10 in word 4 give 15, with 1 and 3 in word 7 give 3. The
// result tells whether a kit counted.
bool CCar::GetCumulatedTuningEffect(int model, TUNING_KIT& out) {
  GAME_ASSERT(model <= 99);
  // Cleared before the checks, so a caller that ignores a false result, as InitCar does, still
  // reads zeros.
  std::memset(&out, 0, sizeof out);
  if (model < 0 || model >= CGameSettings::kCarCount) return false;
  const Game* game = g_pMainGameClass;
  const CGameSettings* profile = Profile();
  if (!game || !profile->m_tuningKits) return false;
  const unsigned char* kits = profile->m_tuningKits[model];
  bool any = false;
  for (int k = 0; k < CGameSettings::kKitCount; ++k) {
    if (kits[2 * k + 1] != 1) continue;
    any = true;
    const TUNING_KIT& kit = game->m_tuningKits[k];
    for (int w = 2; w <= 6; ++w) out.words[w] += kit.words[w];
    if (kit.words[7] > out.words[7]) out.words[7] = kit.words[7];
  }
  // The bonus is a fraction and word 5 a percentage, so 0.25 adds 25. It is added even if no kit
  // counted.
  out.words[5] += static_cast<int>(game->GetGirlBonus(2) * 100.0f);
  return any;
}
