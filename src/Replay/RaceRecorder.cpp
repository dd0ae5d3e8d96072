#include "Replay/RaceRecorder.h"

RaceRecorder::RaceRecorder() {}
RaceRecorder::~RaceRecorder() {}

// Not built yet: the replay file, its frames and its runs. Nothing is recorded and no
// replay has frames.
void RaceRecorder::Init(int, bool, char*) {}
void RaceRecorder::InitFrame() {}
void RaceRecorder::StartRecordRace() {}
void RaceRecorder::EndRecordRace() {}
void RaceRecorder::StartReplay() {}
void RaceRecorder::EndReplay() {}
void RaceRecorder::RestoreGameRandomSeed() {}
bool RaceRecorder::IsReplayEnded() { return true; }
void RaceRecorder::IncrementFrame() {}
void RaceRecorder::AddEventToFrame(int, int) {}
void RaceRecorder::RecordSettings() {}
unsigned RaceRecorder::GetReplaySettings() { return 0; }
void RaceRecorder::RecordPosition(int) {}
void RaceRecorder::RecordTrafficPosition(int) {}
void RaceRecorder::RecordRotation(int, int, int, int, int) {}
void RaceRecorder::RecordTrafficRotation(int, int, int, int, int) {}
void RaceRecorder::RecordParameter(int, int, int) {}
void RaceRecorder::RecordTrafficParameter(int, int, int) {}
int RaceRecorder::GetReplayParameter(int, int) { return 0; }
int RaceRecorder::GetTrafficReplayParameter(int, int) { return 0; }
bool RaceRecorder::IsReplayCrashing(int, bool) { return false; }
void RaceRecorder::SaveCrashQuat(int, bool) {}
void RaceRecorder::RecordInput(int) {}
int RaceRecorder::GetReplayInput() { return 0; }
void RaceRecorder::RecordCamera(int, float, float, float) {}
