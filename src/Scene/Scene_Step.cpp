// One 40 ms step of the race world: the world's timers and effects, then the countdown or
// the racing step, and after the finish the short sequence that leads to the result
// screens. Also the ambient sounds of animated objects and the ghost recording of race
// type 4.
#include <cmath>
#include <new>

#include "CGameSettings.h"
#include "app.h"
#include "CSingleton.h"
#include "Game.h"
#include "GameStates/CTouchScreen.h"
#include "GameStates/GamePad.h"
#include "Lib3D/CTrailManager.h"
#include "Lib3D/Camera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/ParticlesOptimized/CParticle3D.h"
#include "Menu/GS_EndRaceScreen.h"
#include "Menu/GS_RaceSummary.h"
#include "Physics/CCar.h"
#include "Physics/Map.h"
#include "Scene/CWeatherManager.h"
#include "Scene/StaticSceneObject.h"
#include "Scene/Scene.h"
#include "Sound/SoundManager.h"

namespace {

constexpr float kFarDistance = 9999999.0f;
// Pad 0's skip key (a tap at the finish presses it).
constexpr unsigned kSkipKey = 0x10;
constexpr uint32_t kScriptCrashFlag = 0x40;
constexpr int kGhostRaceType = 4;
constexpr int kNoRuleRaceType = 12;

int Fps(const Game* game) { return game && game->m_stepsPerSecond > 0 ? game->m_stepsPerSecond : 25; }

unsigned NowMs() { return static_cast<unsigned>(GetCurrentTimeMiliseconds()); }

unsigned HeldKeys() {
  GamePadManager* pads = GamePadManager::s_instance;
  return pads ? pads->GetKeys() : 0u;
}

}  // namespace

int Scene::Update() {
  Game* game = m_game;
  SoundManager* sounds = game ? game->m_soundManager : nullptr;
  CCar* player = GetPlayerCar();
  // 1.
  Game::UpdateAchievements();
  // 2. The race-start sample of the scene (+1 for a bike).
  if (m_startSamplePending) {
    if (sounds && game) {
      int id = kRaceStartSampleBase + 2 * game->m_sceneNumber;
      if (player && (player->m_flags & CarFlag::kBike)) ++id;
      sounds->SampleStart(id, false, 0, 0);
    }
    m_startSamplePending = 0;
  }
  // 3.
  UpdatePowerups();
  UpdateFOG();
  if (m_particlePool) m_particlePool->Update();
  UpdateAnimatedObjectsSounds();
  // 4. (In slow motion the in-race state's slow-motion hook updates them.)
  if (m_slowMotionAmount == 0.0f) UpdateSpawnedObjects();
  // 5.
  UpdateBlockages();
  UpdateDelayedScripts();
  m_texAnim.Update();
  // 6. A scripted crash below a speed, once.
  if (m_crashBelowSpeed != -1 && player) {
    const int kmh = player->GetSpeed() * Fps(game) * 9 / 160;
    if (kmh < m_crashBelowSpeed) {
      player->CrashBegin(player);
      player->m_flags |= kScriptCrashFlag;
      m_crashBelowSpeed = -1;
    }
  }
  // 7.
  if (m_finishCrashRequest != -1) {
    m_finishCrashRequest = -1;
    if (player) player->FinishCrashAnimation();
  }
  // 8. Music.
  if (game) {
    const bool nextTrack = sounds && sounds->m_musicRotation;
    if (game->m_crtMusic == -1) {
      if (SceneInfo* info = game->GetScene(game->m_sceneNumber)) game->CreateMusic(info->musicTrack);
      if (sounds) sounds->m_musicRotation = true;
    } else if (m_raceOver == 0) {
      game->PlayMusic(false, nextTrack);
    }
  }
  // 9. Weather, tunnel and the player car's wheel dust.
  if (m_weather) m_weather->Update();
  CheckPlayerCarInTunnel();
  UpdatePlayerCarParticles();
  // 10. The countdown.
  if (m_startCountdown > 0) {
    UpdateRaceStart();
  } else {
    // 11.
    UpdatePhysics();
    UpdateTriggers();
    // 12.
    if (m_cameraInStep) UpdateCamera(false);
    // 13. (The traffic's matrices follow the per-frame interpolation after the start.)
    UpdateCarsMatrices();
    UpdateBlockingCarsMatrices(1);
    // 14.
    UpdateGhostRecording();
    // 15.
    UpdateCheckPoints();
    if (CTrailManager* trails = g_pTrailManager ? libTrails(0) : nullptr) trails->Update();
    Message_Update();
    Zone_Message_Update();
    UpdateHighSpeedEffect();
    // 16.
    UpdateEndOfRace();
  }
  // 18. A replay that has run out goes to the end-of-race screen.
  if (game && game->IsReplay() && game->IsReplayEnded()) {
    MuteEngineSound(0);
    if (sounds) sounds->stopAllSounds();
    game->StopMusic(true);
    PushEndRaceScreen();
  }
  return 0;
}

void Scene::UpdatePhysics() {
  UpdateAIStrategy();
  UpdateAICopsStrategy();
  if (m_game && m_game->IsReplay())
    UpdateCarsReplay();
  else
    UpdateCars();
}

void Scene::UpdateRaceStart() {
  Game* game = m_game;
  const int fps = Fps(game);
  const unsigned now = NowMs();
  // 1. The intro and the pause before the ticks.
  if (m_startPhase == 0 || m_startPhase == 1) {
    if (m_startCountdown > 0) --m_startCountdown;
    if (m_startCountdown == 0) {
      ++m_startPhase;
      m_startPhasePlayed = false;
      m_startCountdown = fps / 2;
      if (m_startPhase == 2) {
        m_lastTickTime = static_cast<int>(now);
        if (CCar* player = GetPlayerCar()) player->StartEngineSounds();
      }
    }
  } else {
    // 2. The ticks, just over 980 ms apart.
    UpdateStartRaceSounds();
    if (now - static_cast<unsigned>(m_lastTickTime) > kTickMs) {
      if (m_startPhase == 4) {
        m_startPhase = 6;
        m_startCountdown = 0;
        m_startPhasePlayed = false;
        m_lastTickTime = static_cast<int>(now);
        UpdateStartRaceSounds();
        for (int i = 0; i < kRacerSlots; ++i)
          if (m_cars[i]) m_cars[i]->StartEngineSounds();
        CCar* player = GetPlayerCar();
        if (player && player->m_engineRevs > kLaunchRevs && game && game->m_soundManager)
          game->m_soundManager->SampleStart(kLaunchSample, false, 0, 0);
      } else if (m_startPhase == 2 || m_startPhase == 3) {
        ++m_startPhase;
        m_lastTickTime = static_cast<int>(now);
        m_startPhasePlayed = false;
      }
    }
  }
  // 3. A script set the countdown to 1 after the go: every car's timing starts again.
  if (m_startCountdown == 1 && m_startPhase == 6) {
    for (int i = 0; i < m_carList.Count(); ++i) {
      CCar* car = m_carList[i];
      if (!car) continue;
      car->m_lapTime = car->m_lastLapTime = car->m_raceTime = CCarTiming();
      if (car->m_speed != 0) car->m_speed = car->m_topSpeed / 4;
    }
    if (CCar* player = GetPlayerCar()) m_playerStartTime = player->m_lapTime.GetTimeInMilliSeconds();
    m_startCountdown = 0;
  }
  // 4.
  UpdatePhysics();
  if (m_cameraInStep) UpdateCamera(false);
  UpdateCarsMatrices();
  UpdateTrafficCarsMatrices(1);
  UpdateBlockingCarsMatrices(1);
}

void Scene::UpdateEndOfRace() {
  Game* game = m_game;
  SoundManager* sounds = game ? game->m_soundManager : nullptr;
  switch (m_raceOver) {
    case 0:
      m_endTimer = 0;
      return;
    case 1: {
      MuteEngineSound(0);
      UpdateEngineSound2(0, 0);
      if (game && game->IsReplay()) {
        m_raceOver = 3;
        return;
      }
      if (CCar* player = GetPlayerCar()) player->CleanEmitters();
      ++m_endTimer;
      if ((HeldKeys() & kSkipKey) || m_endTimer > kEndWaitSeconds * Fps(game)) {
        CTouchScreen::ClearEvents();
        m_endTimer = 0;
        m_raceOver = 3;
      }
      return;
    }
    default:
      break;
  }
  if (m_raceOver != 3) return;
  // 3. Leaving: silence, then the next screen.
  const int raceType = game ? game->m_raceType : 0;
  if (m_map && m_map->m_raceType == kGhostRaceType) {
    m_ghostRecCount = 0;
    m_ghostIndex = 0;
  }
  if (m_particlePool) m_particlePool->Cleanup();
  MuteEngineSound(0);
  if (sounds) sounds->stopAllSounds();
  if (game) game->StopMusic(true);
  if (raceType == kNoRuleRaceType) {
    // The state stays 3: no step runs while that screen is on top.
    PushEndRaceScreen();
    return;
  }
  CCar* player = GetPlayerCar();
  if (game && game->GameWonByType() && game->m_careerRace && player)
    PushRaceSummary(player->m_raceTime.GetTimeInMilliSeconds(), player->m_rank);
  else
    PushEndRaceScreen();
  m_raceOver = 4;
}

void Scene::UpdateAnimatedObjectsSounds() {
  if (!m_objectSoundPlaying || !m_objectSoundDistance) return;
  // 1.
  for (int i = 0; i < kObjectSounds; ++i) m_objectSoundDistance[i] = kFarDistance;
  Vector3d eye;
  if (g_pLib3D && g_pLib3D->m_camera) eye = g_pLib3D->m_camera->GetPosition();
  // 2. The nearest object of each sound id.
  const auto consider = [&](StaticSceneObject* o, bool spawned) {
    if (!o || !o->HasAnimatedModel()) return;
    const ObjAttributes& a = o->m_attributes;
    int anim = o->GetCrtAnim();
    if (anim < 0) return;
    if (anim >= a.m_soundCount) {
      if (!spawned || a.m_soundCount == 0) return;
      anim = 0;
    }
    const int id = a.m_sounds[anim];
    // Ids outside the 187 entries are no sound of the pack.
    if (id < 0 || id >= kObjectSounds) return;
    Vector3d p;
    o->GetTranslation(p);
    if (!spawned && p.x == 0.0f && p.y == 0.0f && p.z == 0.0f) return;
    const float dx = p.x - eye.x, dy = p.y - eye.y, dz = p.z - eye.z;
    const float d = std::sqrt(dx * dx + dy * dy + dz * dz);
    if (d < m_objectSoundDistance[id]) m_objectSoundDistance[id] = d;
  };
  for (int i = 0; i < m_sceneAnimatedObjectCount && m_sceneAnimatedObjects; ++i)
    consider(m_sceneAnimatedObjects[i], false);
  for (int i = 0; i < m_spawnedObjects.Count(); ++i) consider(m_spawnedObjects[i], true);
  // 3.
  SoundManager* sounds = m_game ? m_game->m_soundManager : nullptr;
  if (!sounds) return;
  const float volume = static_cast<float>(CSingleton<CGameSettings>::GetInstance()->GetSoundVolume());
  for (int id = kFirstObjectSound; id <= kLastObjectSound; ++id) {
    const float d = m_objectSoundDistance[id];
    const bool playing = sounds->SamplePlaying(id, 0, 0) >= 0;
    if (d <= kObjectSoundRange) {
      if (!playing) sounds->SampleStart(id, true, 0, 0);
      m_objectSoundPlaying[id] = 1;
      sounds->SampleSetVolume(id, 0, volume * ((1.0f - d / kObjectSoundRange) * 100.0f) / 100.0f, 0);
    } else if (m_objectSoundPlaying[id]) {
      if (playing) sounds->SampleStop(id);
      m_objectSoundPlaying[id] = 0;
    }
  }
}

void Scene::UpdateGhostRecording() {
  if (!m_map || m_map->m_raceType != kGhostRaceType) return;
  CCar* player = GetPlayerCar();
  if (!m_ghostRun) {
    if (m_ghostRecCount != 0 || !player || player->m_section != 0) return;
    // The timed run starts here: the lap timer the ghost's lookup reads starts with it.
    player->m_raceTime = player->m_lapTime = CCarTiming();
    m_ghostRun = true;
  }
  if (m_ghostRecCount >= kGhostSamples) return;
  const CMatrix* body = m_displayMatricesA[0];
  if (!body || !m_cars[0]) return;
  const int n = m_ghostRecCount;
  body->GetTranslation(m_ghostRecPositions[n]);
  body->GetQuaternion(m_ghostRecRotations[n]);
  // The lap's own time, as the playback looks it up (the recording restarts at each lap line).
  m_ghostRecTimes[n] = m_cars[0]->m_lapTime.GetTimeInMilliSeconds();
  ++m_ghostRecCount;
}

void Scene::PushEndRaceScreen() {
  if (m_game) m_game->PushState(new (std::nothrow) GS_EndRaceScreen());
}

void Scene::PushRaceSummary(int timing, int rank) {
  CCarTiming time;
  time.SetFramesFromMilliSeconds(timing);
  if (m_game) m_game->PushState(new (std::nothrow) GS_RaceSummary(time, rank));
}
