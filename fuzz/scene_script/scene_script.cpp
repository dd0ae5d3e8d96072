// A fuzzed mission resource run by the scene: the start-up bookkeeping (spawn places,
// tunnels, zone messages, checkpoints), every script, then steps of triggers, delayed
// scripts and checkpoints with the player's car moved by control bytes; the scene and its
// camera take every command the scripts hold.
#include <vector>

#include "IO/File_CNT.h"
#include "Lib3D/GameCameras/CGameCamera.h"
#include "Physics/CCar.h"
#include "Physics/Map.h"
#include "Scene/Scene.h"
#include "Scripting/CGameResource.h"
#include "content/MissionFile.h"
#include "support/FuzzAssets.h"
#include "support/FuzzTarget.h"
#include "support/MissionSeeds.h"

namespace {

using kvfuzz::Fail;

const char* const kAssetName = "fuzz_scene_script.bin";

int FuzzOne(const uint8_t* data, size_t size) {
  kvfuzz::Input in(data, size);
  kvfuzz::FuzzAssets assets;
  LZMAFile* file = kvfuzz::OpenInputFile(assets, in, kAssetName);
  if (!file) return 0;
  Scene* scene = new Scene;
  scene->SetRoadMap(new CMap);
  CCar* player = new CCar(0);
  player->m_flags |= CarFlag::kHuman;
  scene->m_cars[0] = player;
  scene->SetCarList(1, 0);
  const int rc = scene->m_missionResource.Load(file);
  LZMAFile::Close(file);
  if (rc == 0) {
    scene->InitSpawnPositions();
    scene->InitTunnelWaypoints();
    scene->InitZoneMessageWaypoints();
    scene->InitCheckPoints();
    // (Spawn places are counted, each stored at its own slot: the count may pass six.)
    if (scene->m_tunnelCount > Scene::kMaxTunnels ||
        scene->m_zoneMessageCount > Scene::kMaxZoneMessages || scene->m_checkpointCount > Scene::kMaxCheckpoints)
      Fail("a list past its capacity");
    scene->RunStartupSceneScript();
    const int scripts = scene->m_missionResource.GetScriptCount();
    for (int s = 0; s < scripts && s < 400; ++s) scene->RunScript(s);
    for (int step = 0; step < 64 && !in.Exhausted(); ++step) {
      player->m_pos.x = in.I32() >> in.Range(0, 31);
      player->m_pos.z = in.I32() >> in.Range(0, 31);
      player->m_speed = in.Range(-500, 500);
      player->m_prevLapQuarter = in.Range(-1, 3);
      player->m_section = in.Range(-2, 400);
      scene->UpdateTriggers();
      scene->UpdateDelayedScripts();
      scene->UpdateCheckPoints();
      if (in.Bool()) scene->RunScript(in.Range(-2, scripts + 1));
    }
    if (scene->m_scriptDepth != 0) Fail("scripts still nested after running");
  }
  delete scene;
  return 0;
}

void Seeds(std::vector<kvfuzz::Seed>& out) {
  std::vector<uint8_t> control;
  for (int step = 0; step < 12; ++step)
    for (uint8_t b : {uint8_t(step * 20), uint8_t(0), uint8_t(0), uint8_t(0), uint8_t(0), uint8_t(step * 40), uint8_t(0), uint8_t(0),
                      uint8_t(0), uint8_t(0), uint8_t(100), uint8_t(1), uint8_t(step), uint8_t(step % 2), uint8_t(step % 5)})
      control.push_back(b);
  out.push_back({"level", kvfuzz::MakeInput(content::WriteMissionItem(kvfuzz::LevelMission()), control)});
  out.push_back({"large", kvfuzz::MakeInput(content::WriteMissionItem(kvfuzz::LargeMission()), control)});
}

}  // namespace

KV_FUZZ_TARGET("scene_script", FuzzOne, Seeds);
