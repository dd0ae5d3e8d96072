// The mission resource read from writer-made items: every record and pool as the file
// gives it, the same records on a reload, each section's refusal, the declared sizes held
// against the counts, the level package's item and the uncalled mission library.
#include "Scripting/CGameResource.h"

#include <gtest/gtest.h>

#include <cstring>
#include <string>
#include <vector>

#include "IO/File_CNT.h"
#include "content/IndexedSubFile.h"
#include "content/MissionFile.h"
#include "src/Scene/LevelFixture.h"
#include "support/LogCapture.h"
#include "support/MemoryAssets.h"

namespace {

using content::MissionResource;

// Two waypoints (3 parameters in all, a link, one point), one category of two values, two
// scripts (the second empty) and a cut-scene with a key and an event of each kind.
MissionResource Sample() {
  // The counts are small and uneven on purpose of the checks below: the 3 parameters are an odd
  // total, which needs a spare place in the pool, and several counts of 1 or 2 sit close to their
  // limits. A change here moves the expected pointers, pool refusals and cut lengths of the tests
  // that start from this sample.
  MissionResource r;
  content::MissionWaypoint a;
  a.id = 5;
  a.script = 1;
  a.type = 2;
  a.pos[0] = 10, a.pos[1] = 20, a.pos[2] = 30;
  // A negative number tells sign extension from zero extension: read as unsigned 16-bit, -3 would
  // come back as 65533.
  a.flags = -3;
  a.shape = 1;
  a.size0 = 2.5f;
  a.size1 = 4.0f;
  a.params = {1, 2, 3};
  a.links = {1};
  content::MissionPoint p;
  p.value = 7;
  // Offsets are relative to the waypoint, so with the position 10, 20, 30 the loaded point must
  // stand at 11, 22, 33.
  p.offset[0] = 1, p.offset[1] = 2, p.offset[2] = 3;
  a.points = {p};
  content::MissionWaypoint b;
  b.id = 6;
  // The package test relies on this waypoint, index 1, being the one of type 4: it rewrites the
  // type and script of exactly this entry to vary the start-up script.
  b.type = 4;
  b.script = 0;
  b.pos[0] = -1.5f;
  r.waypoints = {a, b};
  r.valuesPerCategory = 2;
  r.categories = {{-2, 99, {11, 12}}};
  content::MissionScript s0;
  s0.id = 40;
  // Three different values, because the loader stores them in another order than the file has
  // them; equal ones would hide a wrong place.
  s0.values[0] = 1, s0.values[1] = 2, s0.values[2] = 3;
  s0.commands = {{203, {1, 2, 3}}, {480, {}}};
  content::MissionScript s1;
  s1.id = 41;
  r.scripts = {s0, s1};
  content::MissionCutscene cs;
  cs.values[0] = 4, cs.values[1] = 5;
  cs.keys = {{1, 2, 3, 4}};
  content::MissionEvent first;
  // The second value needs more than one byte, so the test can see that 0x1234 is cut to 0x34 on
  // loading.
  first.values[0] = 1, first.values[1] = 0x1234, first.values[2] = 3, first.values[3] = 4, first.values[4] = 5;
  first.list = {9, 8};
  content::MissionEvent second;
  second.values[0] = -1;
  second.list = {};
  cs.first = {first};
  cs.second = {second};
  r.cutscenes = {cs};
  return r;
}

// Feeds bytes made in memory to the loader through an asset name, with the log captured so that
// tests can count the asserts a load raises.
class MissionLoad : public ::testing::Test {
 protected:
  // Returns the loader's own code, or 1000 when the item cannot be opened, a number no test here
  // expects, so a broken fixture is not mistaken for a refusal. Repeated calls use the same asset
  // name, so the newest bytes have to replace the earlier ones.
  int LoadBytes(CGameResource& r, const std::vector<uint8_t>& bytes) {
    assets.Add("mission.bin", bytes);
    LZMAFile* f = LZMAFile::Open("mission.bin");
    if (!f) return 1000;
    const int rc = r.Load(f);
    // The file is closed whatever Load returned; the refusal tests come through here too.
    LZMAFile::Close(f);
    return rc;
  }
  kvtest::MemoryAssets assets;
  kvtest::LogCapture log;
};

// Every value of the records, pointers aside, in one string.
std::string Dump(const CGameResource& r) {
  // Pointers stay out because a reload may place its block at another address while the records
  // are equal. Numbers are written by std::to_string with six decimals, so smaller differences
  // would not show.
  std::string s;
  auto add = [&s](double v) { s += std::to_string(v) + ","; };
  for (int i = 0; i < r.m_waypointCount; ++i) {
    const WAYPOINT& w = r.m_waypoints[i];
    for (double v : {double(w.id), double(w.script), double(w.type), double(w.linkCount), double(w.pointCount),
                     double(w.paramCount), double(w.shape), double(w.size0), double(w.size1), double(w.initialFlags),
                     double(w.flags), double(w.state)})
      add(v);
    for (float f : w.position) add(f);
    for (int j = 0; j < w.paramCount; ++j) add(w.params[j]);
    for (int j = 0; j < w.linkCount; ++j) add(w.links[j]);
    for (int j = 0; j < w.pointCount; ++j) {
      add(w.points[j].value);
      for (float f : w.points[j].position) add(f);
    }
  }
  for (int i = 0; i < r.m_categoryCount; ++i) {
    add(r.m_categories[i].id);
    // The number of values belongs to the resource and is shared by its categories, unlike the
    // lists of waypoints and scripts, which carry their own counts.
    for (int j = 0; j < r.m_valuesPerCategory; ++j) add(r.m_categories[i].values[j]);
  }
  for (int i = 0; i < r.m_scriptCount; ++i) {
    const SCRIPT& sc = r.m_scripts[i];
    for (double v : {double(sc.id), double(sc.values[0]), double(sc.values[1]), double(sc.values[2]), double(sc.cmdCount)})
      add(v);
    for (int j = 0; j < sc.cmdCount; ++j) {
      add(sc.cmds[j].opcode);
      for (int k = 0; k < sc.cmds[j].paramCount; ++k) add(sc.cmds[j].params[k]);
    }
  }
  for (int i = 0; i < r.m_cutsceneCount; ++i) {
    const CUTSCENE& c = r.m_cutscenes[i];
    for (double v : {double(c.values[0]), double(c.values[1]), double(c.keyCount), double(c.firstEventCount),
                     double(c.secondEventCount)})
      add(v);
    for (int k = 0; k < c.keyCount; ++k)
      for (int16_t v : c.keys[k].values) add(v);
    // One loop covers both kinds of event by running past the end of firstEvents. This holds
    // because the second events directly follow the first ones in the same pool, which the test
    // checks before it calls this function.
    for (int e = 0; e < c.firstEventCount + c.secondEventCount; ++e) {
      const CUTSCENE_EVENT& ev = c.firstEvents[e];
      for (double v : {double(ev.value0), double(ev.value1), double(ev.value2), double(ev.value3), double(ev.value4)})
        add(v);
      for (int k = 0; k < ev.valueCount; ++k) add(ev.values[k]);
    }
  }
  return s;
}

TEST_F(MissionLoad, EveryRecordReadsAsWritten) {
  // An empty vector means the writer produced no item, so the test stops here rather than blame
  // the loader.
  const std::vector<uint8_t> bytes = content::WriteMissionItem(Sample());
  ASSERT_FALSE(bytes.empty());
  CGameResource r;
  ASSERT_EQ(LoadBytes(r, bytes), 0);
  // The size the item declares is kept in m_size and equals the sum the writer computes for the
  // same records.
  EXPECT_EQ(r.m_size, content::MissionBlockSizes(Sample()).total);
  ASSERT_EQ(r.GetWpCount(), 2);
  const WAYPOINT& a = *r.GetWp(0);
  EXPECT_EQ(a.id, 5);
  EXPECT_EQ(a.script, 1);
  EXPECT_EQ(a.type, 2);
  EXPECT_EQ(a.position[2], 30.0f);
  EXPECT_EQ(a.initialFlags, -3) << "the 16-bit flags are sign-extended";
  EXPECT_EQ(a.flags, -3);
  EXPECT_EQ(a.state, 0);
  EXPECT_EQ(a.shape, 1);
  EXPECT_EQ(a.size0, 2.5f);
  EXPECT_EQ(a.size1, 4.0f);
  ASSERT_EQ(a.paramCount, 3);
  EXPECT_EQ(a.params[2], 3);
  ASSERT_EQ(a.linkCount, 1);
  EXPECT_EQ(a.links[0], 1);
  ASSERT_EQ(a.pointCount, 1);
  EXPECT_EQ(a.points[0].value, 7);
  EXPECT_EQ(a.points[0].position[0], 11.0f) << "points are made absolute";
  EXPECT_EQ(a.points[0].position[1], 22.0f);
  EXPECT_EQ(a.points[0].position[2], 33.0f);
  const WAYPOINT& b = *r.GetWp(1);
  EXPECT_EQ(b.paramCount, 0);
  // The second waypoint has no parameters, yet its pointer is set to where they would start: 3
  // places after the first one's.
  EXPECT_EQ(b.params, a.params + 3) << "the pools follow each other in file order";
  // 3 parameters are rounded up to 4 places, so the links begin at place 4 and not at 3.
  EXPECT_EQ(r.m_links, r.m_waypointParams + 4) << "an odd parameter total leaves a spare place";

  ASSERT_EQ(r.m_categoryCount, 1);
  EXPECT_EQ(r.m_valuesPerCategory, 2);
  EXPECT_EQ(r.m_categories[0].id, -2);
  EXPECT_EQ(r.m_categories[0].values[1], 12);

  ASSERT_EQ(r.GetScriptCount(), 2);
  const SCRIPT& s0 = *r.GetScript(0);
  EXPECT_EQ(s0.id, 40);
  // The file's three values go to the fourth, second and third places.
  EXPECT_EQ(s0.values[2], 1);
  // The file holds 1, 2, 3. The 1 lands in values[2], and the 2 and 3 move to values[0] and
  // values[1].
  EXPECT_EQ(s0.values[0], 2);
  EXPECT_EQ(s0.values[1], 3);
  ASSERT_EQ(s0.cmdCount, 2);
  EXPECT_EQ(s0.cmds[0].opcode, 203);
  EXPECT_EQ(s0.cmds[0].params[1], 2);
  EXPECT_EQ(s0.cmds[1].paramCount, 0);
  const SCRIPT& s1 = *r.GetScript(1);
  EXPECT_EQ(s1.cmdCount, 0);
  EXPECT_EQ(s1.cmds, s0.cmds + 2) << "an empty script still points into the command pool";

  ASSERT_EQ(r.m_cutsceneCount, 1);
  const CUTSCENE& c = r.m_cutscenes[0];
  EXPECT_EQ(c.values[1], 5);
  ASSERT_EQ(c.keyCount, 1);
  EXPECT_EQ(c.keys[0].values[3], 4);
  ASSERT_EQ(c.firstEventCount, 1);
  ASSERT_EQ(c.secondEventCount, 1);
  EXPECT_EQ(c.secondEvents, c.firstEvents + 1);
  EXPECT_EQ(c.firstEvents[0].value1, 0x34) << "the second value keeps its low byte";
  EXPECT_EQ(c.firstEvents[0].value4, 5);
  ASSERT_EQ(c.firstEvents[0].valueCount, 2);
  EXPECT_EQ(c.firstEvents[0].values[1], 8);
  EXPECT_EQ(c.secondEvents[0].value0, -1);
  EXPECT_EQ(c.secondEvents[0].valueCount, 0);

  // The search goes by the id stored in the record, not by position: id 6 is found at index 1, and
  // 7 belongs to no waypoint.
  EXPECT_EQ(r.WaypointById(6), r.GetWp(1));
  EXPECT_EQ(r.WaypointById(7), nullptr);
  // The answer is the script's index, 1, and not its stored id, which is 41. A script that lies
  // outside the resource's array gives -1.
  EXPECT_EQ(r.GetScriptID(r.GetScript(1)), 1);
  SCRIPT other = {};
  EXPECT_EQ(r.GetScriptID(&other), -1);
  EXPECT_EQ(log.Count("ASSERT"), 0);

  // A second load frees the first block and gives the same records.
  const std::string first = Dump(r);
  // Loads into the same object without a CleanUp between, so Load itself has to release what the
  // first call left.
  ASSERT_EQ(LoadBytes(r, bytes), 0);
  EXPECT_EQ(Dump(r), first);
  EXPECT_EQ(r.CleanUp(), 0);
  // -1 marks a resource with nothing loaded, the same state a new object has.
  EXPECT_EQ(r.m_size, -1);
  EXPECT_EQ(r.GetWpCount(), 0);
}

TEST_F(MissionLoad, AResourceWithoutWaypointsHasNone) {
  MissionResource m = Sample();
  m.waypoints.clear();
  CGameResource r;
  ASSERT_EQ(LoadBytes(r, content::WriteMissionItem(m)), 0);
  EXPECT_EQ(r.GetWpCount(), 0);
  EXPECT_EQ(r.GetScriptCount(), 2);
  // Even index 0 is outside an empty list, so both calls log the assert and the count below is 2.
  for (int i : {0, 1}) EXPECT_EQ(r.GetWp(i), nullptr);
  EXPECT_EQ(log.Count("ASSERT", "src/Scripting/CGameResource: GetWp: 132"), 2);
}

TEST_F(MissionLoad, EachSectionRefusesItsMagic) {
  // Section 0 is the header and answers -1; the four record sections answer -10 to -13 in file
  // order, so the code alone tells where a load stopped.
  const struct {
    int section;
    int code;
  } cases[] = {{0, -1}, {1, -10}, {2, -11}, {3, -12}, {4, -13}};
  for (const auto& c : cases) {
    content::MissionWriteOptions o;
    o.magics[c.section] = "xx";
    CGameResource r;
    EXPECT_EQ(LoadBytes(r, content::WriteMissionItem(Sample(), o)), c.code) << c.section;
  }
}

TEST_F(MissionLoad, DeclaredSizesAreHeldAgainstTheCounts) {
  // One object goes through a refusal and then two good loads, which shows that a failed load
  // leaves it usable.
  CGameResource r;
  content::MissionWriteOptions smaller;
  smaller.totalDelta = -1;  // one byte short: the odd parameter total's spare place
  EXPECT_EQ(LoadBytes(r, content::WriteMissionItem(Sample(), smaller)), -1);
  // A refused size must not leave a block behind.
  EXPECT_EQ(r.m_block, nullptr);
  content::MissionWriteOptions larger;
  // Too large a total is accepted, and the declared figure, not the computed one, becomes m_size.
  larger.totalDelta = 1000;
  EXPECT_EQ(LoadBytes(r, content::WriteMissionItem(Sample(), larger)), 0);
  EXPECT_EQ(r.m_size, content::MissionBlockSizes(Sample()).total + 1000);
  // Small areas are logged and the load goes on.
  content::MissionWriteOptions areas;
  // Unlike the total, an area that is too small does not stop the load: each of the three logs its
  // own assert once and the result is still 0.
  areas.categoryAreaDelta = areas.scriptAreaDelta = areas.cutsceneAreaDelta = -2;
  log.Clear();
  EXPECT_EQ(LoadBytes(r, content::WriteMissionItem(Sample(), areas)), 0);
  for (int line : {186, 207, 230})
    EXPECT_EQ(log.Count("ASSERT", ("src/Scripting/CGameResource: Load: " + std::to_string(line)).c_str()), 1) << line;
}

// A total one below what the records use stops their section; so does an item cut short.
TEST_F(MissionLoad, CountsPastTheirPoolsAndItemsCutShortAreRefused) {
  const std::vector<uint8_t> good = content::WriteMissionItem(Sample());
  const struct {
    int count;  // W P L T C V Q S K R N E D U
    int code;
  } pools[] = {{1, -10}, {2, -10}, {3, -10}, {6, -11}, {8, -12}, {9, -12}, {11, -13}, {12, -13}, {13, -13}};
  for (const auto& p : pools) {
    std::vector<uint8_t> bytes = good;
    // The counts start at byte 26 and take two bytes each, so count 6 is at 26 + 12 = 38. Lowering
    // that one byte by 1 is enough because the counts changed here are small and not zero.
    const size_t at = 26 + 2 * static_cast<size_t>(p.count);
    bytes[at] = static_cast<uint8_t>(bytes[at] - 1);
    CGameResource r;
    EXPECT_EQ(LoadBytes(r, bytes), p.code) << "count " << p.count;
  }
  const struct {
    size_t keep;
    int code;
  } cuts[] = {{1, -1}, {53, -1}, {54, -10}, {60, -10}, {good.size() - 1, -13}};
  // The header ends at 26 + 14 * 2 = 54 bytes. With 53 kept the header itself fails with -1; with
  // 54 it is whole and the waypoint section fails with -10. Losing just the last byte is noticed
  // in the final section.
  for (const auto& c : cuts) {
    CGameResource r;
    EXPECT_EQ(LoadBytes(r, std::vector<uint8_t>(good.begin(), good.begin() + static_cast<long>(c.keep))), c.code)
        << c.keep;
  }
}

class MissionPackage : public kvtest::LevelTest {};

TEST_F(MissionPackage, TheSceneItemOfSubFileSixOnly) {
  // Item 0 stays empty and the mission is item 1, the one that loading scene 1 reads.
  std::vector<content::IndexedItem> items(2);
  items[1].data = content::WriteMissionItem(Sample());
  libs[6] = content::WriteIndexedSubFile(items);
  Serve();
  CGameResource r;
  EXPECT_EQ(r.Load(1), 0);
  EXPECT_EQ(r.GetWpCount(), 2);
  EXPECT_EQ(r.Load(2), -1) << "no scene record";
  // The failed load has also dropped the two waypoints of the one before it, so old records are
  // not left in place.
  EXPECT_EQ(r.GetWpCount(), 0);
}

TEST_F(MissionPackage, AnItemNumberPastTheSubFileIsRefused) {
  // With a single item the last valid number is 0, so scene 1 asks for one past the end.
  std::vector<content::IndexedItem> items(1);
  items[0].data = content::WriteMissionItem(Sample());
  libs[6] = content::WriteIndexedSubFile(items);
  Serve();
  CGameResource r;
  EXPECT_EQ(r.Load(1), -1);
}

TEST_F(MissionPackage, WithoutSubFileSix) {
  Serve();
  CGameResource r;
  EXPECT_EQ(r.Load(1), -1);
}

// The scene's loading step over the package: a start-up script must exist and name a
// waypoint.
TEST_F(MissionPackage, TheScenesScriptsNeedAStartUpScriptThatNamesAWaypoint) {
  const struct {
    int16_t startupScript;  // of the type-4 waypoint; -2: no type-4 waypoint
    int result;
    const char* logged;
  } cases[] = {{1, 0, nullptr}, {-2, -2, "LoadSceneScripts: 58"}, {5, -2, "GetWp: 132"}};
  for (const auto& c : cases) {
    MissionResource m = Sample();
    m.waypoints[1].type = c.startupScript == -2 ? 0 : 4;
    m.waypoints[1].script = c.startupScript;
    // Adds empty scripts 2 to 5, so that number 5 exists in the resource and the third case fails
    // on its waypoint instead of on a missing script.
    for (int i = 2; i <= 5; ++i) m.scripts.push_back(content::MissionScript{});
    std::vector<content::IndexedItem> items(2);
    items[1].data = content::WriteMissionItem(m);
    libs[6] = content::WriteIndexedSubFile(items);
    Serve();
    Scene* scene = NewScene();
    // Cleared after the scene is built, so the counts cover LoadSceneScripts alone.
    m_log.Clear();
    EXPECT_EQ(scene->LoadSceneScripts(1), c.result) << c.startupScript;
    if (c.logged) {
      EXPECT_EQ(m_log.Count("ASSERT", c.logged), 1) << c.startupScript;
    }
    if (c.result == 0) {
      EXPECT_EQ(scene->m_startupWaypoint, scene->m_missionResource.GetWp(1));
      EXPECT_EQ(scene->m_mapOffsets, m_game->GetSceneMapOffsets(1));
    }
    // Ends each case so that the next round can serve a new package. GoogleTest calls TearDown
    // once more after the test body, so it has to bear being run twice.
    TearDown();
  }
}

TEST_F(MissionLoad, TheMissionLibraryByItem) {
  CGameResource r;
  EXPECT_EQ(r.LoadMissions(0), -1) << "no asset";
  std::vector<content::IndexedItem> items(2);
  // A resource with no records is still a valid item: loading it succeeds and replaces the scripts
  // of the item before it.
  items[0].data = content::WriteMissionItem(MissionResource{});
  items[1].data = content::WriteMissionItem(Sample());
  assets.Add("missionslib.bar", content::WriteIndexedSubFile(items));
  EXPECT_EQ(r.LoadMissions(1), 0);
  EXPECT_EQ(r.GetScriptCount(), 2);
  EXPECT_EQ(r.LoadMissions(0), 0);
  EXPECT_EQ(r.GetScriptCount(), 0);
  EXPECT_EQ(r.LoadMissions(2), -1);
  EXPECT_EQ(r.LoadMissions(-1), -1);
}

TEST(CGameResource, WaypointsOutsideTheLevelAreLoggedAndAbsent) {
  kvtest::LogCapture log;
  CGameResource empty;
  EXPECT_EQ(empty.m_size, -1);
  EXPECT_EQ(empty.GetWp(0), nullptr);
  WAYPOINT wps[3] = {};
  CGameResource r;
  // Sets the fields by hand to test the range check without a load. The array is on the stack and
  // is not the resource's to free.
  r.m_waypoints = wps;
  r.m_waypointCount = 3;
  for (int i = 0; i < 3; ++i) EXPECT_EQ(r.GetWp(i), &wps[i]);
  // The one assert so far comes from the empty resource; the three valid indexes add none, and the
  // three bad ones below bring the total to 4.
  EXPECT_EQ(log.Count("ASSERT"), 1);
  for (int i : {-1, 3, 32767}) EXPECT_EQ(r.GetWp(i), nullptr) << i;
  EXPECT_EQ(log.Count("ASSERT", "src/Scripting/CGameResource: GetWp: 132"), 4);
  // Detaches the stack array before the resource is destroyed, so its clean-up does not meet
  // memory it does not own.
  r.m_waypoints = nullptr;
  r.m_waypointCount = 0;
}

}  // namespace
