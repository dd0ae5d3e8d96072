// Records a race into the replay file and plays it back. (First form: the operations the
// frame and Game's forwarders call, and the in-race seed kept from the start of a recording;
// the file, its frames and their playback grow here.)
#pragma once

#include "Lib3D/Vector.h"
#include "Physics/Vector4s.h"

class RaceRecorder {
 public:
  RaceRecorder();
  virtual ~RaceRecorder();

  virtual void Init(int frames, bool clear, char* name);
  virtual void InitFrame();

  // Ends any earlier recording and keeps the current in-race seed.
  virtual void StartRecordRace();
  virtual void EndRecordRace();
  virtual void StartReplay();
  virtual void EndReplay();
  // The in-race seed back to the one kept when the last recording started.
  virtual void RestoreGameRandomSeed();
  virtual bool IsReplayEnded();
  virtual void IncrementFrame();
  virtual void AddEventToFrame(int type, int value);
  virtual void RecordSettings();
  virtual unsigned GetReplaySettings();

  virtual void RecordPosition(int car);
  virtual void RecordTrafficPosition(int car);
  virtual Vector4s GetReplayPosition(int car);
  virtual Vector4s GetTrafficReplayPosition(int car);
  virtual void RecordRotation(int car, int a, int b, int c, int set);
  virtual void RecordTrafficRotation(int car, int a, int b, int c, int set);
  // The set's values a, b, c (c is 0 for sets 1 and 2).
  virtual Vector4s GetReplayRotation(int car, int set);
  virtual Vector4s GetTrafficReplayRotation(int car, int set);
  virtual void RecordParameter(int car, int type, int value);
  virtual void RecordTrafficParameter(int car, int type, int value);
  virtual int GetReplayParameter(int car, int type);
  virtual int GetTrafficReplayParameter(int car, int type);
  virtual bool IsReplayCrashing(int car, bool traffic);
  virtual void SaveCrashQuat(int car, bool traffic);
  virtual Quat4s GetCrashQuat(int car, bool traffic);
  virtual void RecordInput(int input);
  virtual int GetReplayInput();
  virtual void RecordCamera(int index, float x, float y, float z);
  virtual Vector3d GetCamera(int index);

  // The in-race seed kept when the last recording started.
  unsigned int m_savedSeed = 0;
};
