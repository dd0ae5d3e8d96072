// Engine-sound profiles and the car's sound glue. Not built yet: no engine sound starts.
#include "CarSounds.h"
#include "Physics/CCar.h"

void CCar::StartEngineSounds() { m_engineSoundState = 1; }
void CCar::StopEngineSounds() { m_engineSoundState = 2; }
void CCar::UpdateCarSounds() {}
int CCar::GetCarHighRPMSoundId() { return -1; }
void CCar::UpdateCarPositionSounds() {}
void CCar::UpdateCarDestroyedSounds() {}
bool CCar::IsNitroSoundPlaying() { return false; }
void CCar::StopNitroAudio() { m_nitroSoundOn = false; }
void CCar::Init4CylNaSounds() {}
void CCar::Init4CylTurboSounds() {}
void CCar::InitSuperbikeSounds() {}
void CCar::InitV6naSounds() {}
void CCar::InitV6TurboSounds() {}
void CCar::InitV8Sounds() {}
void CCar::InitV12Sounds() {}
void CCar::DeleteSounds() {
  if (m_sounds) {
    delete m_sounds;
    delete m_soundParams;
  }
  m_sounds = nullptr;
  m_soundParams = nullptr;
}
