// A level's mission resource (sub-file 6): the header, waypoints, categories, scripts and
// cut-scene tables, read within a control-chosen size; every list of every record must
// then lie inside its pool, and a second load must give the same answer.
#include <vector>

#include "IO/File_CNT.h"
#include "Scripting/CGameResource.h"
#include "content/MissionFile.h"
#include "support/FuzzAssets.h"
#include "support/FuzzTarget.h"
#include "support/MissionSeeds.h"

namespace {

using kvfuzz::Fail;

const char* const kAssetName = "fuzz_mission.bin";

// Rebuilds the layout from the counts alone: running totals say where each record's lists must
// start, and the final totals say where each pool ends. It needs a resource whose block is
// present, so FuzzOne tests m_block first.
void CheckRecords(const CGameResource& r) {
  // Each list starts where the one before it ended, and each pool ends before the next.
  // Records past a refused one are left empty (no lists, counts 0).
  int params = 0, links = 0, points = 0;
  for (int i = 0; i < r.m_waypointCount; ++i) {
    const WAYPOINT& w = r.m_waypoints[i];
    // A null parameter pointer marks an empty record, which must claim nothing and adds nothing to
    // the totals.
    if (!w.params) {
      if (w.paramCount || w.linkCount || w.pointCount || w.links || w.points) Fail("waypoint %d: lists without a place", i);
      continue;
    }
    // With parameter counts 2, 0 and 3, the lists must start at 0, 2 and 2: a record with no
    // parameters still points at the current place.
    if (w.params != r.m_waypointParams + params || w.paramCount < 0) Fail("waypoint %d: parameters out of order", i);
    if (w.links != r.m_links + links || w.linkCount < 0) Fail("waypoint %d: links out of order", i);
    if (w.points != r.m_points + points || w.pointCount < 0) Fail("waypoint %d: points out of order", i);
    params += w.paramCount;
    links += w.linkCount;
    points += w.pointCount;
  }
  // The pools hold different types, so their addresses are compared as bytes. Equal addresses
  // pass, because a full pool ends exactly where the next begins.
  if (reinterpret_cast<const uint8_t*>(r.m_waypointParams + params) > reinterpret_cast<const uint8_t*>(r.m_links))
    Fail("parameters run into the links");
  if (reinterpret_cast<const uint8_t*>(r.m_links + links) > reinterpret_cast<const uint8_t*>(r.m_points))
    Fail("links run into the points");
  int cmds = 0, cmdParams = 0;
  for (int i = 0; i < r.m_scriptCount; ++i) {
    const SCRIPT& s = r.m_scripts[i];
    if (!s.cmds) {
      if (s.cmdCount) Fail("script %d: commands without a place", i);
      continue;
    }
    if (s.cmds != r.m_cmds + cmds || s.cmdCount < 0) Fail("script %d: commands out of order", i);
    // The parameter total runs on from one script to the next, since all commands share a single
    // pool.
    for (int c = 0; c < s.cmdCount; ++c) {
      if (s.cmds[c].params != r.m_cmdParams + cmdParams || s.cmds[c].paramCount < 0) Fail("script %d: parameters", i);
      cmdParams += s.cmds[c].paramCount;
    }
    cmds += s.cmdCount;
  }
  if (reinterpret_cast<const uint8_t*>(r.m_cmds + cmds) > reinterpret_cast<const uint8_t*>(r.m_cmdParams))
    Fail("commands run into their parameters");
  if (reinterpret_cast<const uint8_t*>(r.m_cmdParams + cmdParams) > reinterpret_cast<const uint8_t*>(r.m_cutscenes))
    Fail("command parameters run into the cut-scenes");
  for (int i = 0; i < r.m_cutsceneCount; ++i) {
    const CUTSCENE& c = r.m_cutscenes[i];
    // Here the first event list is the marker of an empty record, so all three counts must be zero
    // without it.
    if (!c.firstEvents) {
      if (c.keyCount || c.firstEventCount || c.secondEventCount) Fail("cut-scene %d: lists without a place", i);
      continue;
    }
    if (c.keyCount < 0 || c.firstEventCount < 0 || c.secondEventCount < 0) Fail("cut-scene %d: negative counts", i);
    if (c.secondEvents != c.firstEvents + c.firstEventCount) Fail("cut-scene %d: second events misplaced", i);
    // The second events directly follow the first, so one index walks both: with 2 and 3 events it
    // runs from 0 to 4, and 2 is the first of the second list.
    for (int e = 0; e < c.firstEventCount + c.secondEventCount; ++e)
      if (c.firstEvents[e].valueCount < 0) Fail("cut-scene %d: event %d", i, e);
  }
  // The lookup is linear: the first, middle and last scripts only, and one that is not.
  for (int i : {0, r.m_scriptCount / 2, r.m_scriptCount - 1})
    if (i >= 0 && i < r.m_scriptCount && r.GetScriptID(r.GetScript(i)) != i) Fail("script %d not found by its record", i);
  if (r.GetScriptID(nullptr) != -1) Fail("a null script found");
}

int FuzzOne(const uint8_t* data, size_t size) {
  kvfuzz::Input in(data, size);
  kvfuzz::FuzzAssets assets;
  LZMAFile* file = kvfuzz::OpenInputFile(assets, in, kAssetName);
  if (!file) return 0;
  // The size passed to Load is drawn once and used for both loads, since a different limit could
  // rightly give a different answer.
  const int64_t bytes = in.ItemBytes();
  CGameResource r;
  const int rc = r.Load(file, bytes);
  if (rc != 0 && rc != -1 && rc != -10 && rc != -11 && rc != -12 && rc != -13) Fail("Load gave %d", rc);
  if (rc == -1 && r.m_block) Fail("a refused header kept its block");
  // Codes other than -1 may leave a block behind, and whatever was read by then must still be
  // consistent.
  if (r.m_block) CheckRecords(r);
  for (int k = 0; k < 8 && !in.Exhausted(); ++k) {
    // Reaches two past each end, and GetWp must return null exactly when the index is outside the
    // list. The lookup by id is only run, its result ignored.
    const int i = in.Range(-2, r.GetWpCount() + 2);
    WAYPOINT* w = r.GetWp(i);
    if ((w != nullptr) != (i >= 0 && i < r.GetWpCount())) Fail("GetWp(%d) of %d", i, r.GetWpCount());
    r.WaypointById(static_cast<int16_t>(in.U16()));
  }
  // The same bytes again: the same answer.
  file->fseek(0, 0);
  CGameResource again;
  if (again.Load(file, bytes) != rc) Fail("a second load answered otherwise");
  LZMAFile::Close(file);
  return 0;
}

void Seeds(std::vector<kvfuzz::Seed>& out) {
  const std::vector<uint8_t> control = {1, 3, 0, 0, 5, 0, 0};
  out.push_back({"level", kvfuzz::MakeInput(content::WriteMissionItem(kvfuzz::LevelMission()), control)});
  out.push_back({"large", kvfuzz::MakeInput(content::WriteMissionItem(kvfuzz::LargeMission()), control)});
  out.push_back({"empty", kvfuzz::MakeInput(content::WriteMissionItem(content::MissionResource{}), control)});
  content::MissionWriteOptions small;
  small.totalDelta = -2;
  out.push_back({"small_total", kvfuzz::MakeInput(content::WriteMissionItem(kvfuzz::LevelMission(), small), control)});
}

}  // namespace

KV_FUZZ_TARGET("mission_resource", FuzzOne, Seeds);
