#include "Replay/RaceRecorder.h"

#include "Random.h"

RaceRecorder::RaceRecorder() {}
RaceRecorder::~RaceRecorder() {}

void RaceRecorder::StartRecordRace() {
  EndRecordRace();
  m_savedSeed = g_nRandomSeedInGame;
}

void RaceRecorder::RestoreGameRandomSeed() { g_nRandomSeedInGame = m_savedSeed; }

// Not built yet: the replay file, its frames and its runs. Nothing is recorded and no
// replay has frames.
void RaceRecorder::Init(int, bool, char*) {}
void RaceRecorder::InitFrame() {}
void RaceRecorder::EndRecordRace() {}
void RaceRecorder::StartReplay() {}
void RaceRecorder::EndReplay() {}
bool RaceRecorder::IsReplayEnded() { return true; }
void RaceRecorder::IncrementFrame() {}
void RaceRecorder::AddEventToFrame(int, int) {}
void RaceRecorder::RecordSettings() {}
unsigned RaceRecorder::GetReplaySettings() { return 0; }
void RaceRecorder::RecordPosition(int) {}
void RaceRecorder::RecordTrafficPosition(int) {}
Vector4s RaceRecorder::GetReplayPosition(int) { return Vector4s(); }
Vector4s RaceRecorder::GetTrafficReplayPosition(int) { return Vector4s(); }
void RaceRecorder::RecordRotation(int, int, int, int, int) {}
void RaceRecorder::RecordTrafficRotation(int, int, int, int, int) {}
Vector4s RaceRecorder::GetReplayRotation(int, int) { return Vector4s(); }
Vector4s RaceRecorder::GetTrafficReplayRotation(int, int) { return Vector4s(); }
void RaceRecorder::RecordParameter(int, int, int) {}
void RaceRecorder::RecordTrafficParameter(int, int, int) {}
int RaceRecorder::GetReplayParameter(int, int) { return 0; }
int RaceRecorder::GetTrafficReplayParameter(int, int) { return 0; }
bool RaceRecorder::IsReplayCrashing(int, bool) { return false; }
void RaceRecorder::SaveCrashQuat(int, bool) {}
Quat4s RaceRecorder::GetCrashQuat(int, bool) { return Quat4s(); }
void RaceRecorder::RecordInput(int) {}
int RaceRecorder::GetReplayInput() { return 0; }
void RaceRecorder::RecordCamera(int, float, float, float) {}
Vector3d RaceRecorder::GetCamera(int) { return Vector3d(); }
