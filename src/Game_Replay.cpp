// Game's recording and replay front: the two recorder flags kept in step with the recorder,
// and every per-step record and query passed on to it.
#include "Game.h"

void Game::StartRecordRace() {
  // Loading and restarting a race both call this, and the test keeps a replay from being recorded
  // in its turn.
  if (m_isReplay) return;
  m_isRecording = 1;
  Recorder().StartRecordRace();
}

void Game::EndRecordRace() {
  m_isRecording = 0;
  Recorder().EndRecordRace();
}

void Game::StartReplay() {
  // The recorder opens no file while one is open: an unfinished recording would be read
  // back as the replay.
  if (m_isRecording) EndRecordRace();
  m_isRecording = 0;
  m_isReplay = 1;
  RaceRecorder& recorder = Recorder();
  recorder.StartReplay();
  // The seed is asked for only after the recorder has started the replay, so these two calls have
  // to stay in this order.
  recorder.RestoreGameRandomSeed();
}

void Game::EndReplay() {
  // Without a replay the recorder is left alone, so a second call in a row does nothing.
  if (!m_isReplay) return;
  m_isReplay = 0;
  Recorder().EndReplay();
}

// The traffic flag chooses between two sets of recorder calls. A value recorded with the flag set
// has to be read with it set too, or the same car number goes to the other set.
void Game::RecordPosition(int car, bool traffic) {
  traffic ? Recorder().RecordTrafficPosition(car) : Recorder().RecordPosition(car);
}

void Game::RecordRotation(int car, int a, int b, int c, int set, bool traffic) {
  traffic ? Recorder().RecordTrafficRotation(car, a, b, c, set) : Recorder().RecordRotation(car, a, b, c, set);
}

void Game::RecordParameter(int car, int type, int value, bool traffic) {
  traffic ? Recorder().RecordTrafficParameter(car, type, value) : Recorder().RecordParameter(car, type, value);
}

// These queries test neither m_isReplay nor m_isRecording; asking at the right time is up to the
// caller.
Vector4s Game::GetReplayPosition(int car, bool traffic) {
  return traffic ? Recorder().GetTrafficReplayPosition(car) : Recorder().GetReplayPosition(car);
}

Vector4s Game::GetReplayRotation(int car, int set, bool traffic) {
  return traffic ? Recorder().GetTrafficReplayRotation(car, set) : Recorder().GetReplayRotation(car, set);
}

int Game::GetReplayParameter(int car, int type, bool traffic) {
  return traffic ? Recorder().GetTrafficReplayParameter(car, type) : Recorder().GetReplayParameter(car, type);
}

// Unlike the calls above, the crash calls hand the traffic flag on and leave the choice to the
// recorder.
bool Game::IsReplayCrashing(int car, bool traffic) { return Recorder().IsReplayCrashing(car, traffic); }
void Game::SaveCrashQuat(int car, bool traffic) { Recorder().SaveCrashQuat(car, traffic); }
Quat4s Game::GetCrashQuat(int car, bool traffic) { return Recorder().GetCrashQuat(car, traffic); }
void Game::RecordInput(int input) { Recorder().RecordInput(input); }
int Game::GetReplayInput() { return Recorder().GetReplayInput(); }
void Game::RecordCamera(int index, float x, float y, float z) { Recorder().RecordCamera(index, x, y, z); }
Vector3d Game::GetCamera(int index) { return Recorder().GetCamera(index); }
void Game::AddEventToFrame(int type, int value) { Recorder().AddEventToFrame(type, value); }
void Game::IncrementFrame() { Recorder().IncrementFrame(); }
bool Game::IsReplayEnded() { return Recorder().IsReplayEnded(); }
void Game::RecordSettings() { Recorder().RecordSettings(); }
unsigned Game::GetReplaySettings() { return Recorder().GetReplaySettings(); }
