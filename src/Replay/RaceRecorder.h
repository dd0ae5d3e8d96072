// Records a race into the replay file and plays it back. (First form: the operations the
// frame and Game's forwarders call; recording and playback grow here.)
#pragma once

class RaceRecorder {
 public:
  RaceRecorder();
  ~RaceRecorder();

  void Init(int frames, bool clear, char* name);
  void InitFrame();

  void StartRecordRace();
  void EndRecordRace();
  void StartReplay();
  void EndReplay();
  void RestoreGameRandomSeed();
  bool IsReplayEnded();
  void IncrementFrame();
  void AddEventToFrame(int type, int value);
  void RecordSettings();
  unsigned GetReplaySettings();

  void RecordPosition(int car);
  void RecordTrafficPosition(int car);
  void RecordRotation(int car, int a, int b, int c, int set);
  void RecordTrafficRotation(int car, int a, int b, int c, int set);
  void RecordParameter(int car, int type, int value);
  void RecordTrafficParameter(int car, int type, int value);
  int GetReplayParameter(int car, int type);
  int GetTrafficReplayParameter(int car, int type);
  bool IsReplayCrashing(int car, bool traffic);
  void SaveCrashQuat(int car, bool traffic);
  void RecordInput(int input);
  int GetReplayInput();
  void RecordCamera(int index, float x, float y, float z);
};
