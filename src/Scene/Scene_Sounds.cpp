// The race's sounds that belong to no single engine: the countdown, the police siren near
// the player, the gate of the player's engine sounds and the choice of the two AI cars
// that may be heard; the wheel dust of the player's car and the tilt steering's curves.
#include <cmath>
#include <cstdint>
#include <cstdlib>

#include "Game.h"
#include "Lib3D/ParticlesOptimized/ParticleEmitterGroup.h"
#include "Lib3D/ParticlesOptimized/ParticleManager.h"
#include "Physics/CCar.h"
#include "Physics/Map.h"
#include "Random.h"
#include "Scene/Scene.h"
#include "Sound/SoundManager.h"

namespace {

// Squared distances of the siren are 64-bit: three axes below 32,768 each square to more
// than 32 bits hold.
constexpr int kSirenAxisLimit = 32768;
constexpr int kSirenShift = 13;  // volume = 100 - (d^2 >> 13): heard below 819,200
constexpr int kHeardAICars = 2;

SoundManager* Sounds(const Game* game) { return game ? game->m_soundManager : nullptr; }

bool Playing(SoundManager* s, int id) { return s->SamplePlaying(id, 0, 0) >= 0; }

}  // namespace

void Scene::UpdateStartRaceSounds() {
  SoundManager* s = Sounds(m_game);
  if (!s || m_startPhasePlayed) return;
  switch (m_startPhase) {
    case 2:
      s->SampleStartIfNotPlaying(kCountdownSample3, false, 0, 0);
      break;
    case 3:
      s->SampleStartIfNotPlaying(kCountdownSample2, false, 0, 0);
      break;
    case 4:
      s->SampleStop(kCountdownSample3);
      s->SampleStartIfNotPlaying(kCountdownSample1, false, 0, 0);
      break;
    case 6:
      s->SampleStop(kCountdownSample2);
      s->SampleStartIfNotPlaying(kStartSample, false, 0, 0);
      break;
    default:
      return;
  }
  m_startPhasePlayed = true;
}

void Scene::UpdateCopsSound(int) {
  const CCar* player = GetPlayerCar();
  SoundManager* s = Sounds(m_game);
  if (!player || player->m_raceFinished || !s) return;
  // 1. The nearest police car still in the chase, by squared distance.
  int64_t nearest = INT32_MAX;
  for (int slot = kRacerSlots; slot < kCarSlots; ++slot) {
    const CCar* cop = m_cars[slot];
    if (!cop || (cop->m_flags & (CarFlag::kDisabled | CarFlag::kCrashed))) continue;
    const int64_t dx = static_cast<int64_t>(cop->m_pos.x) - player->m_pos.x;
    const int64_t dy = static_cast<int64_t>(cop->m_pos.y) - player->m_pos.y;
    const int64_t dz = static_cast<int64_t>(cop->m_pos.z) - player->m_pos.z;
    if (std::llabs(dx) >= kSirenAxisLimit || std::llabs(dy) >= kSirenAxisLimit || std::llabs(dz) >= kSirenAxisLimit)
      continue;
    const int64_t d2 = dx * dx + dy * dy + dz * dz;
    if (d2 < nearest) nearest = d2;
  }
  // 2.
  int64_t volume = 100 - (nearest >> kSirenShift);
  if (volume < 0) volume = 0;
  const float percent = static_cast<float>(volume / 3);
  // 3. The start sample first; the loop only once it has ended.
  if (volume > 0) {
    if (!m_sirenPlaying) {
      m_sirenPlaying = 1;
      if (!Playing(s, kSirenStartSample)) s->SampleStart(kSirenStartSample, false, 0, 0);
      s->setVolumeSoundId(kSirenStartSample, 0, percent);
      return;
    }
    if (Playing(s, kSirenStartSample)) return;
    if (!Playing(s, m_sirenSample)) {
      m_sirenSample = kSirenLoopSample + getRand(0, 1);
      s->SampleStart(m_sirenSample, true, 0, 0);
    }
    s->setVolumeSoundId(m_sirenSample, 0, percent);
    return;
  }
  // 4.
  m_sirenPlaying = 0;
  for (int id : {kSirenStartSample, kSirenLoopSample, kSirenLoopSample2})
    if (Playing(s, id)) s->SampleStop(id);
}

void Scene::UpdateEngineSound2(int, int) {
  CCar* player = GetPlayerCar();
  if (!player) return;
  const bool crashing = player->m_crashFrame != -1 || player->m_crashHold != 0;
  if (!crashing && m_raceOver <= 0) {
    // 1. The engine runs while racing, or during a race's in-race menus.
    const uint8_t allowed = m_raceOver == 0 || (m_game && m_game->m_inRaceMenu) ? 1 : 0;
    if (SoundManager* s = Sounds(m_game)) s->m_engineSoundsAllowed = allowed;
    if (!allowed || player->m_raceFinished) return;
    player->UpdateCarSounds();
    return;
  }
  // 2. A crash or the race's end silences it, every update.
  MuteEngineSound(0);
  player->UpdateCarSounds();
}

void Scene::MuteEngineSound(int) {
  if (CCar* player = GetPlayerCar()) player->StopEngineSounds();
}

int Scene::UpdateAIPlaybackState() {
  const CCar* player = GetPlayerCar();
  const float limit = m_aiSoundDistance + static_cast<float>(BaseSoundManager::k_AL_MAX_DISTANCE);
  const int n = m_racerCount < kRacerSlots ? m_racerCount : kRacerSlots;
  for (int i = 0; i < n; ++i) {
    m_aiSoundAudible[i] = 0;
    m_aiSoundDistances[i] = limit;
    const CCar* car = m_cars[i];
    if (!car || !player || car == player || car->GetEngineSoundsState() != 1) continue;
    Vector3d d(static_cast<float>(car->m_pos.x - player->m_pos.x), static_cast<float>(car->m_pos.y - player->m_pos.y),
               static_cast<float>(car->m_pos.z - player->m_pos.z));
    // A car behind the listener counts twice as far.
    if (d.z * m_listenerForward.z + d.x * m_listenerForward.x < 0.0f) d = d * 2.0f;
    m_aiSoundPos[i] = d;
    m_aiSoundDistances[i] = std::sqrt(d.x * d.x + d.y * d.y + d.z * d.z);
  }
  int places = kHeardAICars;
  for (int i = 0; i < n && places > 0; ++i) {
    const float di = m_aiSoundDistances[i];
    if (di >= limit) continue;
    int nearer = 0;
    for (int j = i + 1; j < n; ++j) nearer += m_aiSoundDistances[j] < di;
    if (nearer >= places) continue;
    if (m_aiSoundInstance[i] < 0 && di >= static_cast<float>(BaseSoundManager::k_AL_MAX_DISTANCE)) continue;
    m_aiSoundAudible[i] = 1;
    --places;
  }
  return kHeardAICars - places;
}

int Scene::UpdatePlayerCarParticles() {
  const CCar* player = GetPlayerCar();
  if (!player || !m_map) return 0;
  const RoadStruct& road = m_map->m_roadData;
  for (int w = 0; w < kWheelDustSlots; ++w) {
    ParticleEmitterGroup* dust = m_wheelDust[w];
    if (!dust || road.m_sectionCount <= 0) continue;
    const RoadSection& section = road.GetSection(player->m_wheelSection[w]);
    const int material = player->m_wheelLane[w] < 4 ? section.m_surfaceLow : section.m_surfaceHigh;
    if (dust->getParticuleParamsID() == GetParticlesEffectByMaterial(material)) continue;
    if (m_particleManager) m_particleManager->RemoveEmitter(dust);
    m_wheelDust[w] = nullptr;
  }
  return 0;
}

int Scene::GetParticlesEffectByMaterial(int material) { return material == kDustMaterial ? kDustEffect : -1; }

float Scene::GetTurningCorrection(float a, float b) { return b * std::sin(a / b * 3.1415f * 0.5f); }
