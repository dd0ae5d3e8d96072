/*
 * Starts a random hit or wreck sample unless the one whose id the car last stored still plays. The
 * new id is stored in the car before the start, for the next call to test.
 */
#include "Physics/CarContactSounds.h"

#include "Game.h"
#include "Physics/CCar.h"
#include "Random.h"
#include "Sound/SoundManager.h"

namespace CarContactSounds {

namespace {

SoundManager* Sounds() { return g_pMainGameClass ? g_pMainGameClass->m_soundManager : nullptr; }

// A negative id means there is nothing to ask the manager about.
bool StillPlaying(SoundManager* sounds, int id) { return id >= 0 && sounds->SamplePlaying(id, 0, 0) >= 0; }

}  // namespace

void PlayHit(CCar& car) {
  SoundManager* sounds = Sounds();
  if (!sounds || StillPlaying(sounds, car.m_hitSoundId)) return;
  car.m_hitSoundId = getRand(kFirstHitSample, kLastHitSample);
  sounds->SampleStart(car.m_hitSoundId, false, 0, 0);
}

void PlayWreck(CCar& car) {
  SoundManager* sounds = Sounds();
  if (!sounds || StillPlaying(sounds, car.m_lastWreckSound)) return;
  car.m_lastWreckSound = getRand(kFirstWreckSample, kLastWreckSample);
  sounds->SampleStart(car.m_lastWreckSound, false, 0, 0);
  Game* game = g_pMainGameClass;
  // The event carries the id drawn above, so the draw must come first.
  if (game && game->IsRecordingRace()) game->AddEventToFrame(kReplayWreckEvent, car.m_lastWreckSound);
}

}  // namespace CarContactSounds
