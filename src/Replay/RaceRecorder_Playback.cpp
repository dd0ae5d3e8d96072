// The recorder's playback half: the header and frame blocks read back, and the recorded
// values handed to the cars, the camera and the Game. Everything read from the file is
// checked before use: a refused header gives no replay, a bad or cut-short block ends the
// replay there.
#include <android/log.h>

#include <cstring>

#include "Game.h"
#include "IO/SaveFile.h"
#include "Physics/CCar.h"
#include "Physics/CTrafficCar.h"
#include "Random.h"
#include "Replay/RaceRecorder.h"
#include "Replay/RaceRecorderIO.h"
#include "Scene/Scene.h"

using namespace ReplayFile;

namespace {

constexpr const char* kTag = "RaceRecorder";

int Clamp(int v, int lo, int hi) { return v < lo ? lo : (v > hi ? hi : v); }

}  // namespace

// ------------------------------------------------------------------ opening and closing

void RaceRecorder::StartReplay() {
  // A recording still open is completed first; a replay started again reads from the top.
  if (m_mode == kRecording) EndRecordRace();
  // OpenReplayFile answers 0 at once while a file is open, so without this close a restarted
  // replay would skip the header and go on from the middle of the stream.
  if (m_mode == kPlaying) CloseReplayFile();
  m_refused = false;
  // On success this also loads the header into the recorder and fills the stream buffer with the
  // first frame blocks. An empty m_fileName falls back to the default name.
  if (OpenReplayFile(m_fileName[0] ? m_fileName : const_cast<char*>(kName)) != 0) {
    m_refused = true;
    m_totalFrames = 0;
  }
  // Both run players start again at run 0, step 0. The runs themselves stay as they are.
  m_settingsStep = m_inputRunIndex = m_settingsRunIndex = m_inputStep = 0;
  m_inputRunStart = m_settingsRunStart = 0;
  const Game* game = g_pMainGameClass;
  // Replaces the frame count that LoadReplayHeader left in the counter. At -1 InitFrame reads no
  // block and Matches accepts no record, so the first block waits until the counter reaches 0.
  m_frameCounter = game && game->IsReplay() ? -1 : 0;
  // The header's recordedFrames values, just loaded, are dropped here. The start values loaded
  // with them stay, because PlayMove and PlaySet need them before the start.
  for (CarTrack& t : m_racers) {
    t.recordedFrames = 0;
    t.lastParam[2] = t.lastParam[5] = t.lastParam[6] = t.lastParam[7] = 0;
  }
  // Position 0, 0, 0 is what GetTrafficReplayPosition takes for an inactive car, so a slot that
  // has not been given a position yet counts as inactive.
  for (CarTrack& t : m_traffic) {
    t.recordedFrames = 0;
    t.lastPos[0] = t.lastPos[1] = t.lastPos[2] = 0;
  }
  for (CarTrack& t : m_police) t.recordedFrames = 0;
  m_streamPos = 0;
  // Must follow the opening and precede the first getter call, so that no record of an earlier
  // recording or replay can match the new frame counter.
  ZeroRecords();
  if (m_events) *m_events = EventRecord();
  m_mode = kPlaying;
}

// The file is closed in whatever mode the recorder is, but only a playing recorder becomes idle.
// The counter may still be -1 when the replay is left early, which the log shows as 0 frames.
void RaceRecorder::EndReplay() {
  if (m_mode == kPlaying && !m_refused)
    __android_log_print(ANDROID_LOG_INFO, kTag, "%s: %d of %d frames played", m_fileName, m_frameCounter < 0 ? 0 : m_frameCounter,
                        m_totalFrames);
  CloseReplayFile();
  if (m_mode == kPlaying) m_mode = kIdle;
}

// Returns 0 with the header loaded and the buffer filled, or -1 with no file left open. An already
// open file also gives 0, without being read again.
int RaceRecorder::OpenReplayFile(char* name) {
  if (m_file) return 0;
  // The header's input runs are read straight into the arrays of Init, so these have to exist
  // before the file is opened.
  if (!RecordsReady()) return -1;
  if (m_lastFileMissing) {
    // Whatever file is there belongs to another race.
    __android_log_print(ANDROID_LOG_ERROR, kTag, "the last recording had no file: no replay");
    return -1;
  }
  char path[kFileNameSize + 512];
  // Only a plain file name passes: one with a slash or a leading dot, such as "../x.sav", is
  // refused before a path is built from it.
  if (!name || !*name || std::strchr(name, '/') || name[0] == '.' || !SaveFile::Path(name, path, sizeof path)) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "no replay file has the name given: no replay");
    return -1;
  }
  m_file = SaveFile::Ops().open(path, "rb");
  if (!m_file) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "%s cannot be opened: no replay", path);
    return -1;
  }
  // A refused header must not leave m_file set, or the next call would take the file for a good
  // one and return 0.
  if (LoadReplayHeader() != 0) {
    CloseReplayFile();
    return -1;
  }
  m_streamPos = 0;
  // The header reader takes exactly the bytes it asks for, so the file now stands at the first
  // frame block and the buffer starts with it.
  UpdateFromReplayFile();
  return 0;
}

// Reads the header into locals and checks it before the recorder's own fields change, so a refused
// file leaves the race set-up alone. The input runs are the exception: they go directly into their
// arrays, and refuse clears them again.
int RaceRecorder::LoadReplayHeader() {
  FILE* file = m_file;
  // Items of size 1 make the read return a byte count, which is what the chunk reader compares
  // with the size it asked for.
  ReplayChunkReader in([file](void* out, int n) {
    return static_cast<int>(SaveFile::Ops().read(out, 1, static_cast<size_t>(n), file));
  });
  auto refuse = [this](const char* why) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "%s: %s; no replay", m_fileName, why);
    m_lastInputRun = -1;
    if (m_inputValues) std::memset(m_inputValues, 0, sizeof(int) * static_cast<size_t>(m_capacity + 1));
    if (m_inputLengths) std::memset(m_inputLengths, 0, sizeof(int) * static_cast<size_t>(m_capacity + 1));
    return -1;
  };
  const int frames = in.I32();
  const int sceneId = in.I32();
  const int view = in.I32();
  const int n = in.U8();
  // Values past the end of the file read as 0, and 0 frames with 0 racers would pass the range
  // checks below, so shortness is tested first.
  if (in.Short()) return refuse("the header is cut short");
  if (frames < 0) return refuse("the frame count is negative");
  // The racer count sizes the loops over ids, aspects and starts, so it is checked before any of
  // them is indexed.
  if (n > kMaxRacers) return refuse("more than 8 racers");
  uint8_t ids[kMaxRacers] = {};
  uint8_t aspects[kMaxRacers][kAspectBytes] = {};
  for (int i = 0; i < n; ++i) {
    ids[i] = in.U8();
    in.Bytes(aspects[i], kAspectBytes);
  }
  const int lastRun = in.I32();
  if (in.Short()) return refuse("the header is cut short");
  // -1 stands for no runs. Otherwise the index has to lie within the runs stored in the file and
  // also within the arrays in memory, which may be smaller.
  if (lastRun < -1 || lastRun >= kInputRuns || lastRun >= m_capacity) return refuse("the last input run is out of range");
  // The file has room for kInputRuns entries whatever the race used. At most m_capacity are kept,
  // but all are read, so that the start values after them are found in the right place.
  in.I32Array(m_inputValues, kInputRuns, m_capacity);
  in.I32Array(m_inputLengths, kInputRuns, m_capacity);
  // Each row is one car's start values followed by its recorded frame count in the last column.
  int starts[kMaxRacers + kTrafficSlots + kScenePoliceSlots][kStartValues + 1] = {};
  // The rows come in the order racers, traffic, scene police. With 4 racers, rows 0 to 3 are
  // theirs and row 4 is traffic slot 0. The blocking police slots have no row.
  const int records = n + kTrafficSlots + kScenePoliceSlots;
  for (int r = 0; r < records; ++r)
    for (int& v : starts[r]) v = in.I32();
  float camera[kCameraStartValues];
  for (float& v : camera) v = in.F32();
  // The reader remembers a short read, so this one test covers the runs, the start values and the
  // camera.
  if (in.Short()) return refuse("the header is cut short");
  // PlayRuns adds each length to the start of the next run. A length of -3 would be passed over at
  // once and move that start back 3 steps, shifting all later input.
  for (int k = 0; k <= lastRun; ++k)
    if (m_inputLengths[k] < 0) return refuse("an input run has a negative length");

  // The header holds: it becomes the recorder's.
  m_totalFrames = m_frameCounter = frames > kMaxFrames ? kMaxFrames : frames;
  m_sceneId = sceneId;
  m_camera.m_view = view;
  m_racerCount = static_cast<uint8_t>(n);
  for (int i = 0; i < n; ++i) {
    m_carIds[i] = ids[i];
    m_aspects[i].LoadFromStream(aspects[i]);
  }
  m_lastInputRun = lastRun;
  m_inputRunCount = lastRun + 1;
  // The copy takes kStartValues ints; the value right after them in the row is the recorded frame
  // count.
  auto take = [](CarTrack& t, const int* values) {
    std::memcpy(t.start, values, sizeof t.start);
    t.recordedFrames = values[kStartValues];
  };
  for (int i = 0; i < n; ++i) take(m_racers[i], starts[i]);
  for (int i = 0; i < kTrafficSlots; ++i) take(m_traffic[i], starts[n + i]);
  for (int i = 0; i < kScenePoliceSlots; ++i) take(m_police[i], starts[n + kTrafficSlots + i]);
  std::memcpy(m_camera.m_start, camera, sizeof camera);
  return 0;
}

// The header carries no seed. The value is the one this recorder kept in memory when its last
// recording started.
void RaceRecorder::RestoreGameRandomSeed() { g_nRandomSeedInGame = m_savedSeed; }

// ------------------------------------------------------------------ the stream readers

void RaceRecorder::UpdateFromReplayFile() {
  // With no file or no buffer the fill stays 0, so the next byte read marks the block as short
  // instead of returning old buffer content.
  m_streamFill = 0;
  if (m_file && m_stream)
    m_streamFill = static_cast<int>(SaveFile::Ops().read(m_stream, 1, kStreamBytes, m_file));
  m_streamPos = 0;
}

// Compares with the full buffer size, not with m_streamFill: a partly filled buffer means the file
// has ended, and the position then stays at the fill mark, where ReadByteFromCarBuffer reports the
// shortage.
void RaceRecorder::IncCrtBufferOffset() {
  ++m_streamPos;
  if (m_streamPos >= kStreamBytes) UpdateFromReplayFile();
}

// Every stream reader ends up here, a byte at a time, so a value may lie across two buffer fills.
// Past the end it gives 0 and sets m_readShort, which stays set until the next InitFrame; callers
// need no check of their own for each field.
char RaceRecorder::ReadByteFromCarBuffer() {
  if (!m_stream || m_streamPos >= m_streamFill) {
    m_readShort = true;
    return 0;
  }
  const char b = static_cast<char>(m_stream[m_streamPos]);
  IncCrtBufferOffset();
  return b;
}

// Low byte first. The casts to uint8_t keep a byte of 0x80 or more from spreading its sign into
// the other half: bytes FE FF give 0xFFFE, which is -2.
short RaceRecorder::ReadShortFromCarBuffer() {
  const uint32_t lo = static_cast<uint8_t>(ReadByteFromCarBuffer());
  const uint32_t hi = static_cast<uint8_t>(ReadByteFromCarBuffer());
  return static_cast<short>(lo | hi << 8);
}

// Least significant byte first, whatever the processor's order: bytes 00 01 00 00 give 256.
int RaceRecorder::ReadIntFromCarBuffer() {
  uint32_t v = 0;
  for (int k = 0; k < 4; ++k) v |= static_cast<uint32_t>(static_cast<uint8_t>(ReadByteFromCarBuffer())) << (8 * k);
  return static_cast<int>(v);
}

float RaceRecorder::ReadFloatFromCarBuffer() {
  const uint32_t bits = static_cast<uint32_t>(ReadIntFromCarBuffer());
  float v;
  std::memcpy(&v, &bits, sizeof v);
  return v;
}

// One statement per component fixes the reading order, which the arguments of a constructor call
// would not.
Quat4s RaceRecorder::ReadQuatFromCarBuffer() {
  Quat4s q;
  q.x = ReadIntFromCarBuffer();
  q.y = ReadIntFromCarBuffer();
  q.z = ReadIntFromCarBuffer();
  q.w = ReadIntFromCarBuffer();
  return q;
}

// Shared by all record kinds. Each bit announces one 16-bit value, so reading a field without its
// bit, or in another order, would misplace everything after it in the block.
void RaceRecorder::ReadSets12(CarRecord& r) {
  if (r.flags & kRot1A) r.rot1[0] = ReadShortFromCarBuffer();
  if (r.flags & kRot1B) r.rot1[1] = ReadShortFromCarBuffer();
  if (r.flags & kRot2A) r.rot2[0] = ReadShortFromCarBuffer();
  if (r.flags & kRot2B) r.rot2[1] = ReadShortFromCarBuffer();
}

// Reads only the fields whose bits are set; the others keep the zeros InitFrame put there. Sets 1
// and 2 come before set 0 in the stream, and this order has to agree with WriteCarRecordsToBuffer.
void RaceRecorder::ReadCarRecordsFromBuffer(int car) {
  if (!m_racerRecords || car < 0 || car >= kMaxRacers) return;
  CarRecord& r = m_racerRecords[car];
  r.present = true;
  // Only the low 16 bits of the frame number are stored, which is why Matches compares shorts.
  r.frame = ReadShortFromCarBuffer();
  r.flags = static_cast<uint32_t>(ReadIntFromCarBuffer());
  if (r.flags & kPosX) r.pos[0] = ReadShortFromCarBuffer();
  if (r.flags & kPosY) r.pos[1] = ReadShortFromCarBuffer();
  if (r.flags & kPosZ) r.pos[2] = ReadShortFromCarBuffer();
  ReadSets12(r);
  if (r.flags & kRot0A) r.rot0[0] = ReadShortFromCarBuffer();
  if (r.flags & kRot0B) r.rot0[1] = ReadShortFromCarBuffer();
  if (r.flags & kRot0C) r.rot0[2] = ReadShortFromCarBuffer();
  if (r.flags & kCrash) r.crash = ReadQuatFromCarBuffer();
  if (r.flags & kPackedWord) r.packed = ReadIntFromCarBuffer();
  if (r.flags & kParam56) r.word56 = ReadIntFromCarBuffer();
  if (r.flags & kParam7) r.param7 = ReadIntFromCarBuffer();
  // One bit announces both values, so they are read together.
  if (r.flags & kParam89) {
    r.param8 = ReadIntFromCarBuffer();
    r.param9 = ReadIntFromCarBuffer();
  }
}

// The traffic and police layout differs from the racers': 16 bits of flags instead of 32,
// positions in 32 bits instead of 16, and the first set 0 value in a single byte.
void RaceRecorder::ReadOtherRecord(CarRecord& r, bool traffic) {
  r.present = true;
  r.frame = ReadShortFromCarBuffer();
  // Goes through uint16_t so that a set bit 15 does not fill the upper half of flags with ones.
  r.flags = static_cast<uint16_t>(ReadShortFromCarBuffer());
  if (r.flags & kPosX) r.pos[0] = ReadIntFromCarBuffer();
  if (r.flags & kPosY) r.pos[1] = ReadIntFromCarBuffer();
  if (r.flags & kPosZ) r.pos[2] = ReadIntFromCarBuffer();
  ReadSets12(r);
  // Plain char is unsigned on some processors, so the cast is needed for negative values: byte F0
  // has to become -16, not 240.
  if (r.flags & kRot0A) r.rot0[0] = static_cast<signed char>(ReadByteFromCarBuffer());
  if (r.flags & kRot0B) r.rot0[1] = ReadShortFromCarBuffer();
  if (r.flags & kRot0C) r.rot0[2] = ReadShortFromCarBuffer();
  if (r.flags & kCrash) r.crash = ReadQuatFromCarBuffer();
  // Read for police too when the bit is set, so that the stream position stays right; the value is
  // then dropped below.
  if (r.flags & kPackedWord) r.packed = ReadIntFromCarBuffer();
  if (r.flags & kParam56) r.word56 = ReadIntFromCarBuffer();
  // Only traffic records carry a parameter.
  if (!traffic) r.packed = 0;
}

void RaceRecorder::ReadCarTrafficRecordsFromBuffer(int car) {
  if (m_trafficRecords && car >= 0 && car < kTrafficSlots) ReadOtherRecord(m_trafficRecords[car], true);
}

void RaceRecorder::ReadCarPoliceRecordsFromBuffer(int slot) {
  if (CarRecord* r = PoliceRecord(slot)) ReadOtherRecord(*r, false);
}

void RaceRecorder::ReadCameraRecordsFromBuffer() {
  CameraRecorder::Record* r = m_camera.m_record;
  // The camera part is in every block. Without a record to fill, its bytes still have to be
  // consumed, or the events after it would be read from the wrong place.
  CameraRecorder::Record scratch;
  if (!r) r = &scratch;
  r->frame = ReadShortFromCarBuffer();
  r->flags = static_cast<uint16_t>(ReadShortFromCarBuffer());
  for (float& v : r->values) v = ReadFloatFromCarBuffer();
}

void RaceRecorder::ReadEventRecordsFromBuffer() {
  if (!m_events) return;
  m_events->frame = ReadShortFromCarBuffer();
  const int count = static_cast<uint8_t>(ReadByteFromCarBuffer());
  // The count stays 0 until all events are in, so a refused list leaves ActivateFrameEvents
  // nothing to hand out.
  m_events->count = 0;
  if (count > kMaxEvents) {
    m_readShort = true;  // no writer makes this: the block is refused
    return;
  }
  for (int e = 0; e < count; ++e) {
    m_events->events[e][0] = ReadIntFromCarBuffer();
    m_events->events[e][1] = ReadIntFromCarBuffer();
  }
  m_events->count = count;
}

// ------------------------------------------------------------------ the frame

void RaceRecorder::EndPlaybackAtThisBlock() {
  // Making the current frame the total ends the replay: if block 120 of 900 is bad, the total
  // becomes 120, IsReplayEnded answers true and InitFrame reads no more. The cleared records make
  // the position and rotation getters hold their last values.
  __android_log_print(ANDROID_LOG_ERROR, kTag, "%s: frame block %d is cut short or out of range; the replay ends there",
                      m_fileName, m_frameCounter);
  ZeroRecords();
  if (m_events) *m_events = EventRecord();
  m_totalFrames = m_frameCounter;
}

void RaceRecorder::InitFrame() {
  if (m_mode != kPlaying || BeforeStart() || !RecordsReady() || m_refused) return;
  if (m_frameCounter < 0 || m_frameCounter >= m_totalFrames) return;
  // Blocks carry only cars that changed, so the last frame's records must go first. GetCrashQuat
  // relies on this, as it does not compare frame numbers.
  ZeroRecords();
  m_readShort = false;
  struct Group {
    int first, count;
    void (RaceRecorder::*read)(int);
  };
  // The order in which the groups follow each other in a block. Both police groups use one record
  // array, with the blocking slots after the scene's.
  static constexpr Group kGroups[4] = {{0, kMaxRacers, &RaceRecorder::ReadCarRecordsFromBuffer},
                                       {0, kTrafficSlots, &RaceRecorder::ReadCarTrafficRecordsFromBuffer},
                                       {0, kScenePoliceSlots, &RaceRecorder::ReadCarPoliceRecordsFromBuffer},
                                       {kScenePoliceSlots, kBlockingSlots, &RaceRecorder::ReadCarPoliceRecordsFromBuffer}};
  for (const Group& g : kGroups) {
    const uint32_t mask = static_cast<uint32_t>(ReadIntFromCarBuffer());
    // A bit beyond the group's size names a car that does not exist: with 8 racers, mask 0x100
    // shifted by 8 leaves 1 and the block is refused. The test for 32 is needed because shifting a
    // 32-bit value by 32 is undefined.
    if (m_readShort || (g.count < 32 && (mask >> g.count) != 0)) {
      EndPlaybackAtThisBlock();
      return;
    }
    for (int i = 0; i < g.count && !m_readShort; ++i)
      if (mask & (1u << i)) (this->*g.read)(g.first + i);
  }
  ReadCameraRecordsFromBuffer();
  ReadEventRecordsFromBuffer();
  // A shortage anywhere in the block discards all of it, including the records already read, so
  // that no half frame is shown.
  if (m_readShort) EndPlaybackAtThisBlock();
}

// The m_refused test is not redundant: in a refused replay the counter may be -1 and the total 0,
// and -1 >= 0 is false.
bool RaceRecorder::IsReplayEnded() { return m_refused || m_frameCounter >= m_totalFrames; }

// True when the record belongs to the current frame. Both sides are cut to 16 bits as in the
// stream, so a counter of 40000 compares as -25536 on both. The present flag tells a cleared
// record from a real one of frame 0.
bool RaceRecorder::Matches(const CarRecord& record) const {
  return record.present && static_cast<short>(record.frame) == static_cast<short>(m_frameCounter) && m_frameCounter >= 0;
}

void RaceRecorder::ActivateFrameEvents() {
  Game* game = g_pMainGameClass;
  if (!game || !m_events || BeforeStart()) return;
  // Only the low byte of the type is passed on; the value goes through whole.
  for (int e = 0; e < m_events->count && e < kMaxEvents; ++e)
    game->ActivateFrameEvents(m_events->events[e][0] & 0xFF, m_events->events[e][1]);
}

// ------------------------------------------------------------------ positions and rotations

Vector4s RaceRecorder::PlayMove(CarTrack& track, const CarRecord* record) {
  // Before the start the track is set to the start position, the base for the differences that
  // follow: start 1000, then 5 and -2, gives 1005 and 1003. The difference is added on every call,
  // so a car's position has to be asked for exactly once per frame; a second call adds it twice, a
  // skipped one loses it.
  if (BeforeStart()) {
    for (int a = 0; a < 3; ++a) track.lastPos[a] = track.start[kStartX + a];
  } else if (record && Matches(*record)) {
    // The sum is made in unsigned arithmetic because values from a file may overflow, which is
    // undefined for signed ints.
    static constexpr uint32_t kAxis[3] = {kPosX, kPosY, kPosZ};
    for (int a = 0; a < 3; ++a)
      if (record->flags & kAxis[a])
        track.lastPos[a] = static_cast<int>(static_cast<uint32_t>(track.lastPos[a]) + static_cast<uint32_t>(record->pos[a]));
  }
  return Vector4s(track.lastPos[0], track.lastPos[1], track.lastPos[2]);
}

// Unlike positions, rotations are recorded as full values, so repeated calls in one frame give the
// same result. A value without its bit keeps the last one.
Vector4s RaceRecorder::PlaySet(CarTrack& track, const CarRecord* record, int set) {
  static constexpr uint32_t kSetFlags[3][3] = {{kRot0A, kRot0B, kRot0C}, {kRot1A, kRot1B, 0}, {kRot2A, kRot2B, 0}};
  // Where each set begins in lastRot. The start values lie in the same order from kStart0A on, so
  // b of set 1 is lastRot[4] and start[kStart0A + 4].
  static constexpr int kFirst[3] = {0, 3, 5};
  if (set < 0 || set > 2) return Vector4s();
  const int n = set == 0 ? 3 : 2;
  const bool before = BeforeStart();
  const bool match = !before && record && Matches(*record);
  const int* field = record ? (set == 0 ? record->rot0 : (set == 1 ? record->rot1 : record->rot2)) : nullptr;
  int out[3] = {};
  for (int k = 0; k < n; ++k) {
    int& last = track.lastRot[kFirst[set] + k];
    if (before)
      last = track.start[kStart0A + kFirst[set] + k];
    else if (match && (record->flags & kSetFlags[set][k]))
      last = field[k];
    out[k] = last;
  }
  return Vector4s(out[0], out[1], out[2]);
}

Vector4s RaceRecorder::GetReplayPosition(int car) {
  if (car < 0 || !m_racerRecords) return Vector4s();
  // Car numbers from the racer count up mean police: with 4 racers, car 5 is police slot 1.
  // GetReplayRotation and GetCrashQuat number cars the same way.
  if (car >= m_racerCount) return GetPoliceReplayPosition(car - m_racerCount);
  if (car >= kMaxRacers) return Vector4s();
  return PlayMove(m_racers[car], &m_racerRecords[car]);
}

Vector4s RaceRecorder::GetTrafficReplayPosition(int car) {
  if (car < 0 || car >= kTrafficSlots || !m_trafficRecords) return Vector4s();
  const Vector4s p = PlayMove(m_traffic[car], &m_trafficRecords[car]);
  const Game* game = g_pMainGameClass;
  Scene* scene = game ? game->m_scene : nullptr;
  if (scene && scene->m_trafficCars.DebugBounds(car)) {
    uint32_t& flags = scene->m_trafficCars[car].m_trafficFlags;
    // Traffic records have no field for being active; a position of exactly 0, 0, 0 says the car
    // is not in use. The scene's car is updated here, as a side effect of asking for its position.
    if (p.x == 0 && p.y == 0 && p.z == 0)
      flags |= CTrafficCar::kInactive;
    else
      flags &= ~CTrafficCar::kInactive;
  }
  return p;
}

Vector4s RaceRecorder::GetPoliceReplayPosition(int slot) {
  // The null test on the record also stands guard for the index into m_police below.
  CarRecord* r = PoliceRecord(slot);
  if (!r) return Vector4s();
  const Vector4s p = PlayMove(m_police[slot], r);
  if (!BeforeStart() && Matches(*r) && r->flags) {
    // A police car with a record in this frame is in the race again, its lights flashing.
    CCarBase* base = PoliceCar(slot);
    if (CCar* car = base ? base->CastToCCar() : nullptr) {
      car->m_flags &= ~CarFlag::kDisabled;
      car->m_strobes[0].Start(4, 30, 800, 0);
      car->m_strobes[1].Start(4, 30, 800, 160);
    }
  }
  return p;
}

Vector4s RaceRecorder::GetReplayRotation(int car, int set) {
  if (car < 0 || !m_racerRecords) return Vector4s();
  if (car >= m_racerCount) return GetPoliceReplayRotation(car - m_racerCount, set);
  if (car >= kMaxRacers) return Vector4s();
  return PlaySet(m_racers[car], &m_racerRecords[car], set);
}

Vector4s RaceRecorder::GetTrafficReplayRotation(int car, int set) {
  if (car < 0 || car >= kTrafficSlots || !m_trafficRecords) return Vector4s();
  return PlaySet(m_traffic[car], &m_trafficRecords[car], set);
}

Vector4s RaceRecorder::GetPoliceReplayRotation(int slot, int set) {
  CarRecord* r = PoliceRecord(slot);
  return r ? PlaySet(m_police[slot], r, set) : Vector4s();
}

// Gives the header's start position at any time in the replay and leaves the track alone, so it
// may be called freely. Only racers are covered, not police.
Vector4s RaceRecorder::GetInitialPosition(int car) {
  if (car < 0 || car >= kMaxRacers) return Vector4s();
  const int* s = m_racers[car].start;
  return Vector4s(s[kStartX], s[kStartY], s[kStartZ]);
}

Vector4s RaceRecorder::GetInitialRotation(int car, int set) {
  if (car < 0 || car >= kMaxRacers || set < 0 || set > 2) return Vector4s();
  const int* s = m_racers[car].start;
  if (set == 0) return Vector4s(s[kStart0A], s[kStart0B], s[kStart0C]);
  if (set == 1) return Vector4s(s[kStart1A], s[kStart1B], 0);
  return Vector4s(s[kStart2A], s[kStart2B], 0);
}

// ------------------------------------------------------------------ parameters, crash, input, camera

int RaceRecorder::GetReplayParameter(int car, int type) {
  if (car < 0 || car >= m_racerCount || car >= kMaxRacers || type < 1 || type > 9 || !m_racerRecords) return 0;
  CarTrack& t = m_racers[car];
  const CarRecord& r = m_racerRecords[car];
  // Types 5 and 6 share one bit and one word, and types 8 and 9 share one bit.
  static constexpr uint32_t kFlag[10] = {0, kParam1, kParam2, kParam3, kParam4, kParam56, kParam56, kParam7, kParam89, kParam89};
  // Parameters are recorded only on change, so without a matching record and bit the last value
  // still holds.
  if (BeforeStart() || !Matches(r) || !(r.flags & kFlag[type])) return t.lastParam[type];
  // Unsigned, so that the shifts below bring in zeros when the top bit is set.
  const uint32_t packed = static_cast<uint32_t>(r.packed);
  int v = 0;
  switch (type) {
    case 1:
      // Type 1 is stored as a magnitude with a separate sign bit, not in two's complement:
      // magnitude 5 with the sign bit set gives -5.
      v = static_cast<int>(packed & kParam1Magnitude);
      if (packed & kParam1Sign) v = -v;
      break;
    case 2: v = static_cast<int>((packed >> kParam2Shift) & kParam2Mask); break;
    case 3: v = static_cast<int>((packed >> kParam3Shift) & kParam3Mask); break;
    case 4: v = static_cast<int>((packed >> kParam4Shift) & kParam4Mask); break;
    case 5: v = r.word56; break;
    case 6: v = static_cast<int>(static_cast<uint32_t>(r.word56) >> kParam6Shift); break;
    case 7: v = r.param7; break;
    case 8: v = r.param8; break;
    default: v = r.param9; break;
  }
  t.lastParam[type] = v;
  return v;
}

int RaceRecorder::GetTrafficReplayParameter(int car, int type) {
  if (car < 0 || car >= kTrafficSlots || type != 1 || !m_trafficRecords) return 0;
  CarTrack& t = m_traffic[car];
  const CarRecord& r = m_trafficRecords[car];
  // Traffic has just this one parameter, so it takes the whole word and needs no unpacking.
  if (!BeforeStart() && Matches(r) && (r.flags & kParam1)) t.lastParam[1] = r.packed;
  return t.lastParam[1];
}

bool RaceRecorder::IsReplayCrashing(int car, bool traffic) {
  // A quaternion of four zeros is no rotation at all and serves as the mark for not crashing.
  const Quat4s q = GetCrashQuat(car, traffic);
  return q.x != 0 || q.y != 0 || q.z != 0 || q.w != 0;
}

Quat4s RaceRecorder::GetCrashQuat(int car, bool traffic) {
  if (car < 0 || !m_racerRecords) return Quat4s();
  const CarRecord* r = nullptr;
  if (traffic)
    r = car < kTrafficSlots ? &m_trafficRecords[car] : nullptr;
  else if (car < m_racerCount)
    r = car < kMaxRacers ? &m_racerRecords[car] : nullptr;
  else
    r = PoliceRecord(car - m_racerCount);
  // No last value is kept here: a crash lasts only as long as the frame blocks carry its
  // orientation, and the first block without it ends the crash.
  return r && (r->flags & kCrash) ? r->crash : Quat4s();
}

int RaceRecorder::GetReplayInput() {
  // Returns before PlayRuns, so no step is counted during the countdown and run 0 begins with the
  // race.
  if (BeforeStart() || !m_inputValues || !m_inputLengths) return 0;
  // The clamp keeps the last run inside the arrays; with a capacity of 0 it becomes -1, meaning no
  // run.
  return PlayRuns(m_inputValues, m_inputLengths, Clamp(m_lastInputRun, -1, m_capacity - 1), m_inputRunIndex,
                  m_inputRunStart, m_inputStep);
}

unsigned RaceRecorder::GetReplaySettings() {
  // Settings steps are counted before the start too, unlike input. The header does not carry these
  // runs, so they are the ones still in memory.
  if (!m_settingsValues || !m_settingsLengths) return 0;
  return static_cast<unsigned>(PlayRuns(m_settingsValues, m_settingsLengths, Clamp(m_lastSettingsRun, -1, kSettingsRuns - 1),
                                        m_settingsRunIndex, m_settingsRunStart, m_settingsStep));
}

// The value of this step: the next run begins once the current one has lasted its length.
// Past the last run (input cut off by the run limit) the last value stays; 0 with no run.
int RaceRecorder::PlayRuns(const int* values, const int* lengths, int last, int& index, int& start, int& step) {
  // With values 7, 9 and lengths 3, 2, steps 0 to 2 give 7, steps 3 and 4 give 9, and later steps
  // keep 9. A loop rather than a single test lets runs of length 0 be passed over.
  while (index <= last && step - start >= lengths[index]) {
    start += lengths[index];
    ++index;
  }
  // Each call uses up one step, so input and settings have to be asked for once per frame to stay
  // in time with the race.
  ++step;
  if (index <= last) return values[index];
  return last >= 0 ? values[last] : 0;
}

// Frame -1 is passed on for the time before the start, whatever the counter says.
Vector3d RaceRecorder::GetCamera(int index) { return m_camera.GetVector(index, BeforeStart() ? -1 : m_frameCounter); }
