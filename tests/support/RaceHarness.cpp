/*
 * Generates simple roads and stands up a race on one of them from package data written in memory.
 * The constructors prepare the bytes of lib 2 and hand over to Setup, which fixes the clock, makes
 * the game, registers the package and then builds the scene with its map; a step that fails there
 * reports a test failure and leaves the harness not ready. Cars go into the scene's slots
 * afterwards, and Step moves the race and its clocks together. The racers and the camera belong to
 * the harness although the scene points at them, so the destructor detaches them before deleting
 * the scene.
 */
#include "support/RaceHarness.h"

#include <platform/Platform.h>

#include <cmath>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "IO/File_CNT.h"
#include "Packages/GamePackageMgr.h"
#include "Packages/Package.h"
#include "Physics/CollideCar.h"
#include "Physics/FixedMath.h"
#include "Sound/SoundManager.h"
#include "content/GeneralPackage.h"
#include "content/IndexedSubFile.h"
#include "content/PackageConfig.h"
#include "content/TrackWriter.h"
#include "demo/DemoRoad.h"
#include "support/GeneralPackageAssets.h"
#include "support/RaceStep.h"
#include "support/TrafficDriver.h"

namespace kvtest {

namespace roads {
namespace {

constexpr float kSpacing = 256.0f;

// Nine points 80 units apart, from -320 to 320. The tilt turns about the middle point, so the
// centre line keeps its height: a bank of 64 puts point 0 at -32 and point 8 at +32.
content::CrossProfile Profile(float bank = 0.0f) {
  content::CrossProfile p = {};
  for (int k = 0; k < 9; ++k) {
    p.offset[k] = 80.0f * static_cast<float>(k - 4);
    p.height[k] = bank * static_cast<float>(k - 4) / 8.0f;
  }
  return p;
}

// Only z is filled in; the generators below bend or lift these points before Road turns them into
// sections.
std::vector<content::CentrePoint> Line(int n) {
  std::vector<content::CentrePoint> line(n);
  for (int i = 0; i < n; ++i) line[i].z = kSpacing * static_cast<float>(i);
  return line;
}

content::TrackRoad Road(const std::vector<content::CentrePoint>& line, bool closed, float bank = 0.0f) {
  content::TrackRoad road;
  road.version = 7;
  road.main = content::SectionsAlong(line, Profile(bank), closed);
  return road;
}

}  // namespace

content::TrackRoad Straight(int sections) { return Road(Line(sections), false); }

// The last point stops one step short of the first, and the closed flag joins them. Spacing
// follows from the radius and not from kSpacing: 120 sections at radius 6000 lie about 314 units
// apart.
content::TrackRoad Loop(int sections, float radius) {
  std::vector<content::CentrePoint> line(sections);
  for (int i = 0; i < sections; ++i) {
    const float a = 6.28318530718f * static_cast<float>(i) / static_cast<float>(sections);
    line[i].x = radius * std::sin(a);
    line[i].z = -radius * std::cos(a);
  }
  return Road(line, true);
}

content::TrackRoad Crest(int sections, int at, float height) {
  std::vector<content::CentrePoint> line = Line(sections);
  content::AddCrest(line, at, 4.0f * kSpacing, height, false);
  return Road(line, false);
}

// Section `at` keeps height 0 and the ones after it are all at -drop, so the whole fall lies
// within one 256-unit gap.
content::TrackRoad DropOff(int sections, int at, float drop) {
  std::vector<content::CentrePoint> line = Line(sections);
  for (int i = at + 1; i < sections; ++i) line[i].y = -drop;
  return Road(line, false);
}

// Section `from` itself is still at 0 and the next one is the first raised. A rise of 64 over the
// 256-unit spacing is a slope of 1 in 4.
content::TrackRoad Steep(int sections, int from, float rise) {
  std::vector<content::CentrePoint> line = Line(sections);
  for (int i = from; i < sections; ++i) line[i].y = rise * static_cast<float>(i - from);
  return Road(line, false);
}

content::TrackRoad Banked(int sections, float bank) { return Road(Line(sections), false, bank); }

// The first ramp section has height 0, so the top is rise * (length - 1). With at 10, length 4 and
// rise 50, sections 10 to 13 stand at 0, 50, 100 and 150, and section 14 is back at 0. A ramp that
// would pass the road's end is cut there.
content::TrackRoad Ramp(int sections, int at, int length, float rise) {
  std::vector<content::CentrePoint> line = Line(sections);
  for (int i = at; i < at + length && i < sections; ++i) line[i].y = rise * static_cast<float>(i - at);
  return Road(line, false);
}

}  // namespace roads

std::vector<content::CarRecord> RaceHarness::DefaultCarRecords() {
  std::vector<content::CarRecord> records = {content::SampleCarRecord(6, 2, 1200), content::SampleCarRecord(4, 0, 300)};
  for (content::CarRecord& r : records) r.mesh = content::BoxMesh(kHalfWidth, kHeight, kFront, kRear);
  return records;
}

RaceHarness::RaceHarness(const content::TrackRoad* road) : RaceHarness(road, DefaultCarRecords()) {}

// When the records can't be written, Setup doesn't run and the game and scene stay null, so a test
// has to check Ready() before using them.
RaceHarness::RaceHarness(const content::TrackRoad* road, const std::vector<content::CarRecord>& records) {
  std::string error;
  m_lib2 = content::WriteCarLib(records, &error);
  if (m_lib2.empty()) {
    ADD_FAILURE() << error;
    return;
  }
  // The records start after 2 bytes plus 6 for each record, 14 bytes for two; the mesh's offset
  // inside record 0 is added to that.
  m_meshOffset0 = records.empty() ? 0 : static_cast<uint32_t>(2 + 6 * records.size() + content::CarRecordMeshOffset(records[0]));
  Setup(road);
}

// The mesh offset stays 0 here, so LoadHarnessMesh, and with it AddRacer and AddTraffic, has no
// record 0 mesh to find.
RaceHarness::RaceHarness(const content::TrackRoad* road, const std::vector<uint8_t>& lib2) {
  m_lib2 = lib2;
  Setup(road);
}

RaceHarness::RaceHarness(const content::TrackRoad* road, Game* (*makeGame)()) {
  std::string error;
  const std::vector<content::CarRecord> records = DefaultCarRecords();
  m_lib2 = content::WriteCarLib(records, &error);
  m_meshOffset0 = static_cast<uint32_t>(2 + 6 * records.size() + content::CarRecordMeshOffset(records[0]));
  Setup(road, makeGame);
}

// The order matters: the clock and the game come first, the archive must be served before it is
// registered, and the map is loaded from the registered package. An early return leaves m_ready
// false and whatever was built so far to the destructor.
void RaceHarness::Setup(const content::TrackRoad* road, Game* (*makeGame)()) {
  platform_SetVirtualClock(40, 1000000);
  // The speed percentage the profile's performance settings give.
  CSingleton<CGameSettings>::GetInstance()->m_topSpeedPercent = 100;
  m_game = makeGame ? makeGame() : new Game(const_cast<char*>("Droid"), 854, 480, 0, 0);
  g_pMainGameClass = m_game;

  std::vector<uint8_t> entry;
  std::string error;
  if (!content::WriteTrackEntry(road ? *road : demo::CityLoop(), entry, &error)) {
    ADD_FAILURE() << error;
    return;
  }
  m_lib12 = content::WriteTrackLib({entry});
  content::Lib0Content config;
  config.scenes.resize(1);
  // These two rows are written whichever constructor ran; their classes, 2 and 0, match the two
  // default records.
  for (int row = 0; row < 2; ++row) {
    content::Lib0PlayerCar car;
    car.model = row;
    car.carClass = row == 0 ? 2 : 0;
    car.engineSound = row == 0 ? 5 : 2;
    car.carType = row == 0 ? 1 : 0;
    config.playerCars.push_back(car);
  }
  // One traffic model on record 0 (the harness car, two paint presets) and one police model:
  // the traffic's set-up reads record 0 for every car, the road blocks records 0 to 2.
  config.trafficCars = {{kTrafficRecord, kTrafficModel}};
  config.policeCars = {{kTrafficRecord, kPoliceModel}};
  content::GeneralPackageContent general;
  general.libs[0] = content::WriteLib0(config);
  general.libs[2] = m_lib2;
  general.libs[12] = m_lib12;
  general.strings.resize(1);
  ServeGeneralPackage(m_assets, content::BuildGeneralArchive(general));
  GamePackageMgr* packages = CSingleton<GamePackageMgr>::GetInstance();
  if (packages->Package_Register("package_general.bar_001.cnk") != 0) {
    ADD_FAILURE() << "the general package does not register";
    return;
  }
  m_game->Package_LoadConfig(0);
  m_game->m_soundManager = new SoundManager;
  m_game->m_soundManager->Package_Register(0);
  m_game->m_soundManager->init();

  m_scene = new RecordingScene;
  m_game->m_scene = m_scene;
  m_points = new RecordingPointSystem;
  m_game->m_pointSystem = m_points;
  // The harness starts the race at once, with no traffic until a test adds it.
  m_scene->m_startCountdown = 0;
  m_scene->m_trafficEnabled = false;
  // It writes into the scene's own log, so camera and scene calls appear in one sequence in the
  // order they were made. It takes the place of the camera the scene came with, which is deleted.
  m_camera = new RecordingCamera(&m_scene->log);
  delete m_scene->m_camera;
  m_scene->m_camera = m_camera;
  CMap* map = new CMap;
  // A non-zero result means failure. The scene doesn't have the map yet at this point, so it is
  // deleted here.
  if (map->Init(1, nullptr, 8, 0, 0, nullptr) != 0) {
    delete map;
    ADD_FAILURE() << "the road of scene 1 does not load";
    return;
  }
  m_scene->SetRoadMap(map);
  m_scene->SetCarList(0, 0);
  m_setupAsserts = m_log.Count("ASSERT");
  m_ready = true;
}

// Copes with a Setup that stopped part-way, hence the null checks. The slots and the camera
// pointer are emptied first so that the scene's destructor doesn't meet objects owned by m_racers
// and m_camera. The game goes after its scene and point system, whose pointers are cleared so it
// can't reach them again.
RaceHarness::~RaceHarness() {
  if (m_scene) {
    for (CCar*& car : m_scene->m_cars) car = nullptr;
    m_scene->m_camera = nullptr;
    m_scene->m_trafficCars.Free();
  }
  m_racers.clear();
  if (m_game) {
    delete m_game->m_scene;
    m_game->m_scene = nullptr;
    delete m_game->m_pointSystem;
    m_game->m_pointSystem = nullptr;
  }
  delete m_camera;
  CSingleton<GamePackageMgr>::GetInstance()->FreeAllData();
  delete m_game;
  g_pMainGameClass = nullptr;
  platform_SetVirtualClock(0, 0);
}

// Matches names by prefix, so a longer call name that begins with playSound counts as well.
int RaceHarness::Started(int sample) const {
  int n = 0;
  for (const SoundCall& c : m_host.Calls()) n += c.sound == sample && c.name.rfind("playSound", 0) == 0;
  return n;
}

Vector4s RaceHarness::OnSection(int section, int side, int up) const {
  Vector4s p = LanePoint(road()->GetSection(section), side);
  p.y += up;
  return p;
}

// Adds half a turn to the orientation from this section to the next and wraps it to 0 to 2047:
// 1500 becomes 2524, then 476.
int RaceHarness::HeadingAt(int section) const {
  const Vector4s a = road()->GetSection(section).Centre();
  const Vector4s b = road()->GetNextSection(section, 1).Centre();
  return (Lib3D_NameSpace::GetYOrient(a, b) + 1024) & 2047;
}

bool RaceHarness::LoadHarnessMesh(CCarBase& car) {
  CGamePackage* package = CSingleton<GamePackageMgr>::GetInstance()->GetPackage(0);
  LZMAFile* file = package ? package->GetLZMAFile(2) : nullptr;
  if (!file) return false;
  // The position on opening counts as the lib's start, and the mesh offset is measured from it.
  const uint32_t lib = file->ftell();
  file->fseek(m_meshOffset0, lib);  // record 0's mesh
  const bool ok = car.LoadMesh(file);
  package->CloseLZMA(2);
  return ok;
}

// The car stands midway between the section and the previous one, facing from the previous one to
// this one. On Straight, section 10 gives z 2432, between 2304 and 2560. The previous position is
// set to the same point so that the car starts without a displacement, and the wheels are computed
// last, once position and rotation are set.
void RaceHarness::Place(CCarBase& car, int section, int side) {
  car.m_road = road();
  car.m_section = section;
  car.m_prevSection = road()->GetPrevSectionIndex(section, 1);
  car.m_nextSection = road()->GetNextSectionIndex(section, 1);
  // Half-way to the next section, so the car lies inside its section's lines.
  const Vector4s a = OnSection(section, side), b = OnSection(car.m_prevSection, side);
  car.m_pos = (a + b) / 2;
  car.m_prevPos = car.m_pos;
  car.SetRotation(Vector4s(0, HeadingAt(car.m_prevSection), 0));
  if (CTrafficCar* t = car.CastToCTrafficCar()) t->m_dir = Vector2s(0, -4096).GetRotated(t->m_trafficYaw);
  car.UpdateDirectionVector();
  car.SetInitialVelocity(Vector4s());
  car.ComputeWheelPositionAndLanes(road());
}

// Sets the car's fields by hand instead of calling InitCar. The car list covers only the unbroken
// run of filled slots from 0: with slots 0, 1 and 3 filled the count is 2, and slot 3 stays out
// until slot 2 is added.
CCar* RaceHarness::AddRacer(int slot, int section, int topSpeed, int maxSpeed) {
  if (slot < 0 || slot >= Scene::kCarSlots) return nullptr;
  m_racers.push_back(std::make_unique<CCar>(slot));
  CCar* car = m_racers.back().get();
  car->m_carKind = CCarBase::kCarKindRacing;
  EXPECT_TRUE(LoadHarnessMesh(*car));
  car->m_topSpeed = topSpeed;
  car->m_maxSpeed = maxSpeed;
  car->m_mass = 1200;
  car->m_class = 2;
  car->m_gear = 1;
  if (slot == 0) car->m_flags |= CarFlag::kHuman;
  Place(*car, section);
  m_scene->m_cars[slot] = car;
  int racers = 0;
  while (racers < Scene::kRacerSlots && m_scene->m_cars[racers]) ++racers;
  m_scene->SetCarList(racers, 0);
  return car;
}

// The settings point into m_startPos and m_startRot, so they are valid while the harness lives and
// until the same slot is asked for again. Slot 0 gets -1 for grid, personality and group; slot 7
// gets personality 1 and group 2.
CCarSettings RaceHarness::SettingsFor(int slot, int section, int record) {
  CCarSettings s;
  s.recordIndex = record;
  s.packageId = 0;
  s.startSection = section;
  const int prev = road()->GetPrevSectionIndex(section, 1);
  m_startPos[slot] = (OnSection(section) + OnSection(prev)) / 2;
  m_startRot[slot] = Vector4s(0, HeadingAt(prev), 0);
  s.position = &m_startPos[slot];
  s.rotation = &m_startRot[slot];
  s.human = slot == 0 ? 1 : 0;
  s.isAI = slot == 0 ? 0 : 1;
  s.grid = slot == 0 ? -1 : slot;
  s.personality = slot == 0 ? -1 : slot % 3;
  s.group = slot == 0 ? -1 : slot % 5;
  return s;
}

// The car is in its slot and in the list before InitCar runs. The list is rebuilt with 0 as its
// second count on each call, so a caller that adds a police car sets the list again afterwards, as
// SetUpDemoRace does with SetCarList(8, 1).
CCar* RaceHarness::AddCar(int slot, int section, int record, int carIndex, bool applyTuning) {
  if (!m_ready || slot < 0 || slot >= Scene::kCarSlots) return nullptr;
  auto car = std::make_unique<CCar>(slot);
  m_scene->m_cars[slot] = car.get();
  int racers = 0;
  while (racers < Scene::kRacerSlots && m_scene->m_cars[racers]) ++racers;
  m_scene->SetCarList(racers, 0);
  if (car->InitCar(SettingsFor(slot, section, record), carIndex, applyTuning, false) != 0) {
    m_scene->m_cars[slot] = nullptr;
    // Shortens the list to end before the refused slot: with slots 0 and 1 filled and slot 2
    // refused, it goes from 3 back to 2. The refused car is freed on return.
    m_scene->SetCarList(slot < racers ? slot : racers, 0);
    return nullptr;
  }
  if (slot == 0) car->m_flags |= CarFlag::kHuman;
  m_racers.push_back(std::move(car));
  return m_racers.back().get();
}

void RaceHarness::AddTraffic(int n, int firstSection, int spacing) {
  m_scene->m_trafficCars.Init(n);
  m_scene->m_trafficEnabled = n > 0;
  for (int i = 0; i < n; ++i) {
    CTrafficCar& car = m_scene->m_trafficCars[i];
    EXPECT_TRUE(LoadHarnessMesh(car));
    car.m_mass = 1500;
    car.m_class = 2;
    car.m_topSpeed = 200;
    car.m_maxSpeed = 130;
    car.m_laneOffset = (i % 2) ? 1024 : 3072;
    // Wraps round the road. On 120 sections with spacing 8, car 15 lands on car 0's section, but
    // odd and even cars take opposite sides, so the two don't overlap.
    const int section = (firstSection + i * spacing) % road()->m_mainSectionCount;
    Place(car, section, (i % 2) ? -160 : 160);
    car.ResetFactors();
  }
}

// `count` can only lower the number: with 20 cars set up, 5 leaves 5, while 30 or -1 leaves 20.
// The result is the scene's enabled flag, not the count.
bool RaceHarness::SetUpTraffic(int count) {
  Game* game = m_game;
  game->m_noTraffic = 0;
  m_scene->TraficInit(true);
  if (count >= 0 && count < m_scene->m_trafficCount) m_scene->m_trafficCount = count;
  return m_scene->m_trafficEnabled != 0;
}

void RaceHarness::MoveTraffic(CTrafficCar& car, int speed) { DriveTraffic(car, *road(), speed); }

void RaceHarness::Step() {
  RunRaceStep(*m_game, *m_scene, m_playerInput, m_playerByAI);
  AdvanceClocks();
}

// The game's clocks and the virtual clock must move by the same 40 ms, the step given in Setup; 25
// steps make one second.
void RaceHarness::AdvanceClocks() {
  ++m_game->m_stepCount;
  m_game->m_gameTime += 40;
  m_game->m_frameStartTime += 40;
  platform_AdvanceClockBy(40);
}

void RaceHarness::CollideVehicles() { CollideRaceVehicles(*m_scene); }


}  // namespace kvtest
