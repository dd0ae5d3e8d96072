// Records a race into "replay.sav" and plays it back. One recorder, a member of the Game,
// reached through the Game's forwarders. While recording, every car's position, rotations,
// crash orientation and parameters are recorded only when they changed, into one frame
// record per car; IncrementFrame appends the frame's block to the stream buffer, which goes
// to the file in pieces of about 200 KB. Before the start (the scene's countdown) the values
// given are the start values. Playback reads the header back, then one frame block per
// step, and hands the values back to the cars.
#pragma once

#include <cstdint>
#include <cstdio>

#include "CGameSettings.h"
#include "Lib3D/Vector.h"
#include "Physics/Vector4s.h"
#include "Replay/CameraRecorder.h"
#include "Replay/ReplayFile.h"

class CCar;
class CCarBase;
class Scene;

class RaceRecorder {
 public:
  static constexpr int kSettingsRuns = 128;
  static constexpr int kFileNameSize = 256;

  // One car's record of the frame under way (or read back), every field at full size.
  struct CarRecord {
    int frame;
    uint32_t flags;
    int pos[3];   // differences since the last recorded position
    int rot0[3];  // set 0 values a, b, c
    int rot1[2];
    int rot2[2];
    Quat4s crash;
    int packed;  // racers: types 1-4; traffic: its type 1 value
    int word56;  // racers: types 5 and 6; traffic and police: the reserved word
    int param7;
    int param8;
    int param9;
    bool present;  // read back: the block carried this record
  };
  struct EventRecord {
    int frame;
    int count;
    int events[ReplayFile::kMaxEvents][2];  // type, value
  };
  // What the recorder keeps of one car between frames.
  struct CarTrack {
    int lastPos[3];
    int lastRot[7];     // set 0 a, b, c; set 1 a, b; set 2 a, b
    int lastParam[10];  // by type 1-9 (traffic: type 1 only)
    int start[ReplayFile::kStartValues];
    int recordedFrames;
  };

  RaceRecorder();
  virtual ~RaceRecorder();
  RaceRecorder(const RaceRecorder&) = delete;
  RaceRecorder& operator=(const RaceRecorder&) = delete;

  // Allocates the runs and records for n frames. With clear it also zeroes them and opens
  // the named file for playback.
  virtual void Init(int frames, bool clear, char* name);
  // Playback: reads the next frame block (after the start, while frames are left).
  virtual void InitFrame();

  // --- recording ---
  // Ends any earlier recording, keeps the in-race seed, takes the race's set-up and creates
  // the file with its first header. A file that cannot be created leaves the recording in
  // memory only.
  virtual void StartRecordRace();
  // Writes what the buffer holds, rewrites the header with the final counts and closes the
  // file. After a write failed the header carries frame count 0.
  virtual void EndRecordRace();
  virtual void IncrementFrame();
  // At most 30 events a frame; the later ones are dropped.
  virtual void AddEventToFrame(int type, int value);
  virtual void RecordSettings();
  virtual void RecordPosition(int car);
  virtual void RecordTrafficPosition(int car);
  void RecordPolicePosition(int slot);
  virtual void RecordRotation(int car, int a, int b, int c, int set);
  virtual void RecordTrafficRotation(int car, int a, int b, int c, int set);
  void RecordPoliceRotation(int slot, int a, int b, int c, int set);
  virtual void RecordParameter(int car, int type, int value);
  virtual void RecordTrafficParameter(int car, int type, int value);
  virtual void SaveCrashQuat(int car, bool traffic);
  virtual void RecordInput(int input);
  virtual void RecordCamera(int index, float x, float y, float z);
  bool IsIncomplete() const { return m_incomplete != 0; }
  void SetIncomplete() { m_incomplete = 1; }
  void SaveCar(CCar*) {}

  // --- playback ---
  // Opens the file and resets playback. A missing, short or refused file gives no replay:
  // IsReplayEnded answers true at once.
  virtual void StartReplay();
  virtual void EndReplay();
  // The in-race seed back to the one kept when the last recording started.
  virtual void RestoreGameRandomSeed();
  virtual bool IsReplayEnded();
  virtual unsigned GetReplaySettings();
  virtual Vector4s GetReplayPosition(int car);
  virtual Vector4s GetTrafficReplayPosition(int car);
  Vector4s GetPoliceReplayPosition(int slot);
  // The set's values a, b, c (c is 0 for sets 1 and 2).
  virtual Vector4s GetReplayRotation(int car, int set);
  virtual Vector4s GetTrafficReplayRotation(int car, int set);
  Vector4s GetPoliceReplayRotation(int slot, int set);
  virtual int GetReplayParameter(int car, int type);
  virtual int GetTrafficReplayParameter(int car, int type);
  virtual bool IsReplayCrashing(int car, bool traffic);
  virtual Quat4s GetCrashQuat(int car, bool traffic);
  virtual int GetReplayInput();
  virtual Vector3d GetCamera(int index);
  // Hands every event of the frame read to the Game.
  void ActivateFrameEvents();
  Vector4s GetInitialPosition(int car);
  Vector4s GetInitialRotation(int car, int set);
  void RestoreCar(CCar*) {}

  // --- the file and the stream buffer ---
  int CreateReplayFile(char* name);
  void SaveReplayHeader();
  void FlushToReplayFile();
  void CloseReplayFile();
  int OpenReplayFile(char* name);
  // 0, or -1 when the header is short or its counts are out of range (no replay).
  int LoadReplayHeader();
  // Refills the buffer with the next bytes of the file.
  void UpdateFromReplayFile();
  void IncCrtBufferOffset();

  void WriteByteToCarBuffer(char v);
  void WriteShortToCarBuffer(short v);
  void WriteIntToCarBuffer(int v);
  void WriteFloatToCarBuffer(float v);
  void WriteQuatToCarBuffer(Quat4s q);
  void WriteCarRecordsToBuffer(int car);
  void WriteCarTrafficRecordsToBuffer(int car);
  void WriteCarPoliceRecordsToBuffer(int slot);
  void WriteCameraRecordsToBuffer();
  void WriteEventRecordsToBuffer();
  char ReadByteFromCarBuffer();
  short ReadShortFromCarBuffer();
  int ReadIntFromCarBuffer();
  float ReadFloatFromCarBuffer();
  Quat4s ReadQuatFromCarBuffer();
  void ReadCarRecordsFromBuffer(int car);
  void ReadCarTrafficRecordsFromBuffer(int car);
  void ReadCarPoliceRecordsFromBuffer(int slot);
  void ReadCameraRecordsFromBuffer();
  void ReadEventRecordsFromBuffer();

  enum Mode { kIdle, kRecording, kPlaying };
  Mode GetMode() const { return m_mode; }
  bool IsFileOpen() const { return m_file != nullptr; }
  int GetFrameCounter() const { return m_frameCounter; }
  int GetTotalFrames() const { return m_totalFrames; }

  // ------------------------------------------------------------------ data
  // Input runs (value k for length k steps) and the settings runs.
  int* m_inputValues = nullptr;
  int* m_inputLengths = nullptr;
  int m_lastInputRun = -1;
  int m_inputRunCount = 0;
  int m_inputStep = 0;
  int m_inputRunStart = 0;
  int m_inputRunIndex = 0;  // playback
  int* m_settingsValues = nullptr;
  int* m_settingsLengths = nullptr;
  int m_lastSettingsRun = -1;
  int m_settingsRunCount = 0;
  int m_settingsStep = 0;
  int m_settingsRunStart = 0;
  int m_settingsRunIndex = 0;

  int m_capacity = 0;
  // The in-race seed kept when the last recording started.
  unsigned int m_savedSeed = 0;
  uint8_t m_incomplete = 0;

  uint8_t* m_stream = nullptr;
  int m_streamPos = 0;
  int m_flushMargin = ReplayFile::kFlushMargin;

  CarTrack m_racers[ReplayFile::kMaxRacers] = {};
  CarTrack m_traffic[ReplayFile::kTrafficSlots] = {};
  CarTrack m_police[ReplayFile::kPoliceSlots] = {};

  uint8_t m_racerCount = 0;
  int m_sceneId = 0;
  uint8_t m_carIds[ReplayFile::kMaxRacers] = {};
  CCarAspect m_aspects[ReplayFile::kMaxRacers];

  CameraRecorder m_camera;

  CarRecord* m_racerRecords = nullptr;
  CarRecord* m_trafficRecords = nullptr;
  CarRecord* m_policeRecords = nullptr;
  EventRecord* m_events = nullptr;

  int m_frameCounter = 0;
  int m_totalFrames = 0;
  FILE* m_file = nullptr;
  char m_fileName[kFileNameSize] = {};

 private:
  bool BeforeStart() const;
  bool RecordsReady() const;
  void ReleaseArrays();  // the runs and records of Init
  void ZeroRecords();
  void ZeroCounts();
  CarRecord* PoliceRecord(int slot);
  CCarBase* PoliceCar(int slot) const;
  // The position a recording takes of a racer, traffic car or police car after the start.
  void RecordMove(CarTrack& track, CarRecord& record, const Vector4s& pos, bool sixteenBit);
  void RecordSetValues(CarTrack& track, CarRecord& record, int a, int b, int c, int set);
  Vector4s PlayMove(CarTrack& track, const CarRecord* record);
  Vector4s PlaySet(CarTrack& track, const CarRecord* record, int set);
  bool Matches(const CarRecord& record) const;
  // Run-length coding of one word a step (input, settings). False when the runs are full.
  static bool AppendToRuns(int* values, int* lengths, int& last, int capacity, int value);
  static int PlayRuns(const int* values, const int* lengths, int last, int& index, int& start, int& step);
  void WriteOtherRecord(const CarRecord& r);
  void WriteSets12(const CarRecord& r);
  void ReadSets12(CarRecord& r);
  void ReadOtherRecord(CarRecord& r, bool traffic);
  void WriteBytes(const void* data, int n);  // straight to the file
  void FlushFile();
  bool ReadBytes(void* data, int n);         // straight from the file, header only
  void EndPlaybackAtThisBlock();

  Mode m_mode = kIdle;
  int m_streamFill = 0;       // bytes of the buffer the file filled (playback)
  bool m_writeFailed = false;  // a write, seek or flush failed: nothing more is written
  bool m_readShort = false;    // a read ran past the end of the file
  bool m_refused = false;      // no replay: the file was missing or refused
  bool m_lastFileMissing = false;  // the last recording could not create its file
};
