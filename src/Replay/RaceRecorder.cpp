// The recorder's life, its file and the recording half. Playback is in RaceRecorder_Playback.cpp.
#include "Replay/RaceRecorder.h"

#include <android/log.h>

#include <cstring>
#include <new>

#include "Assert.h"
#include "Game.h"
#include "IO/LittleEndian.h"
#include "IO/SaveFile.h"
#include "Physics/CCar.h"
#include "Physics/CTrafficCar.h"
#include "Random.h"
#include "Scene/Scene.h"
#include "Replay/RaceRecorderIO.h"

using namespace ReplayFile;

namespace {

constexpr const char* kTag = "RaceRecorder";

// The bit of each car slot of a mask.
constexpr uint32_t Bit(int i) { return 1u << i; }

// Before the start a car's position is its start and its last recorded position.
void TakeStartPosition(RaceRecorder::CarTrack& t, const Vector4s& p) {
  // Repeated calls during the countdown overwrite each other, so the last one before the start is
  // what the first recorded difference is measured from.
  t.start[kStartX] = t.lastPos[0] = p.x;
  t.start[kStartY] = t.lastPos[1] = p.y;
  t.start[kStartZ] = t.lastPos[2] = p.z;
}

}  // namespace

// The stream buffer lives as long as the recorder, unlike the arrays that Init replaces. A failed
// allocation leaves null, which RecordsReady reports.
RaceRecorder::RaceRecorder() { m_stream = new (std::nothrow) uint8_t[kStreamBytes](); }

RaceRecorder::~RaceRecorder() {
  CloseReplayFile();
  delete[] m_stream;
  ReleaseArrays();
}

// Replaces all record arrays with zeroed ones. With clear false it stops there, so the last run
// indexes, frame counts, file name and frame counter keep their values.
void RaceRecorder::Init(int frames, bool clear, char* name) {
  GAME_ASSERT_AT(frames >= 1, "Init", 1);
  m_capacity = frames > 0 ? frames : 0;
  ReleaseArrays();
  // The extra element keeps the array non-empty when the capacity is 0. StartRecordRace clears the
  // same m_capacity + 1 elements, so the two sizes must change together.
  m_inputValues = new (std::nothrow) int[m_capacity + 1]();
  m_inputLengths = new (std::nothrow) int[m_capacity + 1]();
  m_settingsValues = new (std::nothrow) int[kSettingsRuns]();
  m_settingsLengths = new (std::nothrow) int[kSettingsRuns]();
  m_racerRecords = new (std::nothrow) CarRecord[kMaxRacers]();
  m_events = new (std::nothrow) EventRecord();
  m_trafficRecords = new (std::nothrow) CarRecord[kTrafficSlots]();
  m_policeRecords = new (std::nothrow) CarRecord[kPoliceSlots]();
  m_inputRunIndex = m_settingsRunIndex = 0;
  m_incomplete = 0;
  if (!clear) return;
  m_lastInputRun = m_lastSettingsRun = -1;
  ZeroRecords();
  ZeroCounts();
  std::snprintf(m_fileName, sizeof m_fileName, "%s", name ? name : "");
  if (name) OpenReplayFile(m_fileName);
  m_frameCounter = m_totalFrames = 0;
  m_inputStep = m_inputRunStart = 0;
  m_settingsStep = m_settingsRunStart = 0;
}

// Nulls every pointer after deleting, so Init and the destructor can both call it, and a later
// failed allocation is seen as null instead of as a stale array.
void RaceRecorder::ReleaseArrays() {
  delete[] m_inputValues;
  delete[] m_inputLengths;
  delete[] m_settingsValues;
  delete[] m_settingsLengths;
  delete[] m_racerRecords;
  delete[] m_trafficRecords;
  delete[] m_policeRecords;
  delete m_events;
  m_inputValues = m_inputLengths = m_settingsValues = m_settingsLengths = nullptr;
  m_racerRecords = m_trafficRecords = m_policeRecords = nullptr;
  m_events = nullptr;
}

// The arrays come from non-throwing allocations, so any of them may be null. Starting a recording
// and advancing a frame both depend on the whole set being there.
bool RaceRecorder::RecordsReady() const {
  return m_stream && m_inputValues && m_inputLengths && m_settingsValues && m_settingsLengths && m_racerRecords &&
         m_trafficRecords && m_policeRecords && m_events;
}

// Without a game or scene this answers false, as it does once the countdown reaches 0. The Record
// methods use it to choose between setting the base values and storing changes.
bool RaceRecorder::BeforeStart() const {
  const Game* game = g_pMainGameClass;
  return game && game->m_scene && game->m_scene->m_startCountdown > 0;
}

// Clearing the flags is what marks a record as having nothing to write; the byte-wise clear also
// drops the old field values.
void RaceRecorder::ZeroRecords() {
  if (m_racerRecords) std::memset(static_cast<void*>(m_racerRecords), 0, sizeof(CarRecord) * kMaxRacers);
  if (m_trafficRecords) std::memset(static_cast<void*>(m_trafficRecords), 0, sizeof(CarRecord) * kTrafficSlots);
  if (m_policeRecords) std::memset(static_cast<void*>(m_policeRecords), 0, sizeof(CarRecord) * kPoliceSlots);
}

// Only the counters are reset. The start and last values of each track must survive, because later
// differences are taken against them.
void RaceRecorder::ZeroCounts() {
  for (CarTrack& t : m_racers) t.recordedFrames = 0;
  for (CarTrack& t : m_traffic) t.recordedFrames = 0;
  for (CarTrack& t : m_police) t.recordedFrames = 0;
}

RaceRecorder::CarRecord* RaceRecorder::PoliceRecord(int slot) {
  return m_policeRecords && slot >= 0 && slot < kPoliceSlots ? &m_policeRecords[slot] : nullptr;
}

// Police slots run over two scene arrays: the first kScenePoliceSlots lie behind the racers in
// m_cars, the rest are the blocking cars counted from 0. Null means a bad slot, no scene or no car
// there.
CCarBase* RaceRecorder::PoliceCar(int slot) const {
  const Game* game = g_pMainGameClass;
  Scene* scene = game ? game->m_scene : nullptr;
  if (!scene || slot < 0 || slot >= kPoliceSlots) return nullptr;
  if (slot < kScenePoliceSlots) return scene->m_cars[Scene::kRacerSlots + slot];
  return scene->m_blockingCars[slot - kScenePoliceSlots];
}

// ------------------------------------------------------------------ starting and ending

void RaceRecorder::StartRecordRace() {
  // 1. A recording left open (a race that was quit) is completed first.
  EndRecordRace();
  // 2.
  m_savedSeed = g_nRandomSeedInGame;
  // Leaves before the mode becomes kRecording, so a missing array means that no recording starts.
  if (!RecordsReady()) return;
  // 3.
  std::memset(m_inputValues, 0, sizeof(int) * static_cast<size_t>(m_capacity + 1));
  std::memset(m_inputLengths, 0, sizeof(int) * static_cast<size_t>(m_capacity + 1));
  std::memset(m_settingsValues, 0, sizeof(int) * kSettingsRuns);
  std::memset(m_settingsLengths, 0, sizeof(int) * kSettingsRuns);
  *m_events = EventRecord();
  ZeroRecords();
  ZeroCounts();
  // -1 means no run exists yet; the first value appended then opens run 0.
  m_lastInputRun = m_lastSettingsRun = -1;
  m_inputStep = 0;
  m_settingsStep = 0;
  m_incomplete = 0;
  // 4.
  const Game* game = g_pMainGameClass;
  const Scene* scene = game ? game->m_scene : nullptr;
  int racers = scene ? scene->m_racerCount : 0;
  // Clamped before the narrowing to eight bits, since m_racerCount later bounds the header's loops
  // over the car ids, aspects and tracks.
  racers = racers < 0 ? 0 : (racers > kMaxRacers ? kMaxRacers : racers);
  m_racerCount = static_cast<uint8_t>(racers);
  m_sceneId = game ? game->m_sceneNumber : 0;
  for (int i = 0; i < kMaxRacers; ++i) {
    m_carIds[i] = game ? game->m_racerCarIds[i] : 0;
    if (game) m_aspects[i] = game->m_raceAspects[i];
  }
  // 5.
  m_frameCounter = 0;
  // The counters must be reset before the file is created, because creating it writes a header at
  // once, and that first header has to announce 0 frames.
  m_streamPos = 0;
  m_mode = kRecording;
  m_writeFailed = false;
  // 6.
  std::snprintf(m_fileName, sizeof m_fileName, "%s", kName);
  // The result is not needed: without a file WriteBytes does nothing, and the race goes on being
  // recorded in memory.
  CreateReplayFile(m_fileName);
}

// Finishes the file in three steps: the remaining stream, the header again with its final numbers,
// then the close. Leaving kRecording first makes a second call return at once.
void RaceRecorder::EndRecordRace() {
  if (m_mode != kRecording) return;
  m_mode = kIdle;
  // Turns the index of the last run into a count: -1, no runs, becomes 0.
  m_inputRunCount = m_lastInputRun + 1;
  m_settingsRunCount = m_lastSettingsRun + 1;
  if (m_file) {
    // Must come before the seek to the start, or the remaining stream bytes would land on top of
    // the header.
    FlushToReplayFile();
    // A recording whose frames did not all reach the file is never played: its header
    // says it has none.
    if (m_writeFailed) m_frameCounter = 0;
    // WriteBytes refuses everything while this flag is set, so it has to be cleared for the
    // corrected header to get out.
    m_writeFailed = false;
    __android_log_print(ANDROID_LOG_INFO, kTag, "%s: %d frames recorded", m_fileName, m_frameCounter);
    // The rewrite fits exactly over the first header, because the header's length depends only on
    // the racer count and on constants, none of which change during a recording.
    if (SaveFile::Ops().seek(m_file, 0, SEEK_SET) != 0) {
      __android_log_print(ANDROID_LOG_ERROR, kTag, "%s: the header cannot be rewritten", m_fileName);
      m_writeFailed = true;
    } else {
      SaveReplayHeader();
    }
    CloseReplayFile();
  }
  if (m_events) *m_events = EventRecord();
  ZeroRecords();
  ZeroCounts();
  m_streamPos = 0;
}

// Returns 0 when the file is created or one is already open, and -1 when the race will be kept in
// memory only.
int RaceRecorder::CreateReplayFile(char* name) {
  if (m_file) return 0;
  char path[kFileNameSize + 512];
  // A slash or a leading dot is refused along with an empty name, so the name can only be a plain
  // file name for SaveFile::Path to place.
  if (!name || !*name || std::strchr(name, '/') || name[0] == '.' || !SaveFile::Path(name, path, sizeof path)) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "no replay file can take the name given: recording in memory only");
    m_lastFileMissing = true;
    return -1;
  }
  m_file = SaveFile::Ops().open(path, "wb");
  if (!m_file) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "%s cannot be created: recording in memory only", path);
    m_lastFileMissing = true;
    return -1;
  }
  m_lastFileMissing = false;
  m_writeFailed = false;
  // Reserves the header's space ahead of the stream; EndRecordRace fills in the real values later.
  SaveReplayHeader();
  FlushFile();
  m_frameCounter = 0;
  m_streamPos = 0;
  return 0;
}

void RaceRecorder::CloseReplayFile() {
  if (!m_file) return;
  // A failed close may mean lost data after writing, so it is reported; during playback it is
  // ignored.
  if (SaveFile::Ops().close(m_file) != 0 && m_mode != kPlaying)
    __android_log_print(ANDROID_LOG_ERROR, kTag, "%s: closing failed", m_fileName);
  m_file = nullptr;
}

// After the first short write all later ones are dropped, so the file never continues behind a
// gap. EndRecordRace reads the same flag to set the frame count to 0.
void RaceRecorder::WriteBytes(const void* data, int n) {
  if (!m_file || m_writeFailed || n <= 0) return;
  if (SaveFile::Ops().write(data, 1, static_cast<size_t>(n), m_file) != static_cast<size_t>(n)) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "%s: a write failed; the recording stops writing", m_fileName);
    m_writeFailed = true;
  }
}

// Writes the values known outside the frame stream. Every field's order and width is part of the
// file format, so a change here needs the same change in the reader.
void RaceRecorder::SaveReplayHeader() {
  const int n = m_racerCount;
  ReplayChunkWriter out([this](const void* p, int size) { WriteBytes(p, size); });
  out.I32(m_frameCounter);
  out.I32(m_sceneId);
  out.I32(m_camera.m_view);
  out.U8(m_racerCount);
  for (int i = 0; i < n; ++i) {
    out.U8(m_carIds[i]);
    uint8_t aspect[kAspectBytes];
    m_aspects[i].SaveToStream(aspect);
    out.Bytes(aspect, kAspectBytes);
  }
  out.I32(m_lastInputRun);
  // Always kInputRuns values, then as many lengths, with zeros where the arrays end sooner. This
  // keeps the header's size independent of m_capacity.
  for (int k = 0; k < kInputRuns; ++k) out.I32(k < m_capacity && m_inputValues ? m_inputValues[k] : 0);
  for (int k = 0; k < kInputRuns; ++k) out.I32(k < m_capacity && m_inputLengths ? m_inputLengths[k] : 0);
  auto starts = [&out](const CarTrack& t) {
    for (int v : t.start) out.I32(v);
    out.I32(t.recordedFrames);
  };
  for (int i = 0; i < n; ++i) starts(m_racers[i]);
  for (const CarTrack& t : m_traffic) starts(t);
  // Only the first kScenePoliceSlots police tracks have their start values in the header; the
  // blocking cars are left out.
  for (int i = 0; i < kScenePoliceSlots; ++i) starts(m_police[i]);
  for (float v : m_camera.m_start) out.F32(v);
  out.Flush();
}

// The position returns to 0 even when nothing could be written, so a recording without a file
// keeps reusing the buffer instead of running past its end.
void RaceRecorder::FlushToReplayFile() {
  if (m_stream && m_streamPos > 0) WriteBytes(m_stream, m_streamPos);
  m_streamPos = 0;
  FlushFile();
}

// The file on disk is a whole replay so far (its header, then whole blocks).
void RaceRecorder::FlushFile() {
  if (m_file && !m_writeFailed && SaveFile::Ops().flush(m_file) != 0) {
    __android_log_print(ANDROID_LOG_ERROR, kTag, "%s: a write failed; the recording stops writing", m_fileName);
    m_writeFailed = true;
  }
}

// ------------------------------------------------------------------ the stream writers

void RaceRecorder::WriteByteToCarBuffer(char v) {
  // All stream writers end up here, which makes this the one place where the buffer's bound is
  // kept. The flush resets m_streamPos, so the store below it has a valid index.
  if (!m_stream) return;
  // No block reaches past the margin; a full buffer still goes out before it overflows.
  if (m_streamPos >= kStreamBytes) FlushToReplayFile();
  m_stream[m_streamPos++] = static_cast<uint8_t>(v);
}

// Low byte first: 0x1234 goes out as 0x34, 0x12.
void RaceRecorder::WriteShortToCarBuffer(short v) {
  const uint16_t u = static_cast<uint16_t>(v);
  WriteByteToCarBuffer(static_cast<char>(u & 0xFF));
  WriteByteToCarBuffer(static_cast<char>(u >> 8));
}

void RaceRecorder::WriteIntToCarBuffer(int v) {
  const uint32_t u = static_cast<uint32_t>(v);
  for (int k = 0; k < 4; ++k) WriteByteToCarBuffer(static_cast<char>((u >> (8 * k)) & 0xFF));
}

// Copies the bit pattern instead of converting the number: 1.0f is 0x3F800000 and goes out as 00
// 00 80 3F.
void RaceRecorder::WriteFloatToCarBuffer(float v) {
  uint32_t bits;
  std::memcpy(&bits, &v, sizeof bits);
  WriteIntToCarBuffer(static_cast<int>(bits));
}

void RaceRecorder::WriteQuatToCarBuffer(Quat4s q) {
  WriteIntToCarBuffer(q.x);
  WriteIntToCarBuffer(q.y);
  WriteIntToCarBuffer(q.z);
  WriteIntToCarBuffer(q.w);
}

// Rotation sets 1 and 2: 16 bits each in every kind of record.
void RaceRecorder::WriteSets12(const CarRecord& r) {
  if (r.flags & kRot1A) WriteShortToCarBuffer(static_cast<short>(r.rot1[0]));
  if (r.flags & kRot1B) WriteShortToCarBuffer(static_cast<short>(r.rot1[1]));
  if (r.flags & kRot2A) WriteShortToCarBuffer(static_cast<short>(r.rot2[0]));
  if (r.flags & kRot2B) WriteShortToCarBuffer(static_cast<short>(r.rot2[1]));
}

// A racer's record is a 16-bit frame, 32-bit flags and then just the flagged fields, so the reader
// needs the same order of tests. With only kPosX set it takes 2 + 4 + 2 = 8 bytes.
void RaceRecorder::WriteCarRecordsToBuffer(int car) {
  if (!m_racerRecords || car < 0 || car >= kMaxRacers) return;
  const CarRecord& r = m_racerRecords[car];
  WriteShortToCarBuffer(static_cast<short>(r.frame));
  WriteIntToCarBuffer(static_cast<int>(r.flags));
  // Sixteen bits are enough because RecordMove limits a racer's step to that range.
  if (r.flags & kPosX) WriteShortToCarBuffer(static_cast<short>(r.pos[0]));
  if (r.flags & kPosY) WriteShortToCarBuffer(static_cast<short>(r.pos[1]));
  if (r.flags & kPosZ) WriteShortToCarBuffer(static_cast<short>(r.pos[2]));
  WriteSets12(r);
  if (r.flags & kRot0A) WriteShortToCarBuffer(static_cast<short>(r.rot0[0]));
  if (r.flags & kRot0B) WriteShortToCarBuffer(static_cast<short>(r.rot0[1]));
  if (r.flags & kRot0C) WriteShortToCarBuffer(static_cast<short>(r.rot0[2]));
  if (r.flags & kCrash) WriteQuatToCarBuffer(r.crash);
  // Parameters 1 to 4 share this word; the flags tell which of them changed, and the fields of the
  // others are 0.
  if (r.flags & kPackedWord) WriteIntToCarBuffer(r.packed);
  if (r.flags & kParam56) WriteIntToCarBuffer(r.word56);
  if (r.flags & kParam7) WriteIntToCarBuffer(r.param7);
  if (r.flags & kParam89) {
    WriteIntToCarBuffer(r.param8);
    WriteIntToCarBuffer(r.param9);
  }
}

// Traffic and police use another layout than the racers: 16-bit flags, full 32-bit position steps,
// a single byte for the first rotation value, and no parameters 7 to 9. With only kPosX set it
// takes 2 + 2 + 4 = 8 bytes.
void RaceRecorder::WriteOtherRecord(const CarRecord& r) {
  WriteShortToCarBuffer(static_cast<short>(r.frame));
  WriteShortToCarBuffer(static_cast<short>(r.flags & 0xFFFF));
  if (r.flags & kPosX) WriteIntToCarBuffer(r.pos[0]);
  if (r.flags & kPosY) WriteIntToCarBuffer(r.pos[1]);
  if (r.flags & kPosZ) WriteIntToCarBuffer(r.pos[2]);
  WriteSets12(r);
  if (r.flags & kRot0A) WriteByteToCarBuffer(static_cast<char>(r.rot0[0]));
  if (r.flags & kRot0B) WriteShortToCarBuffer(static_cast<short>(r.rot0[1]));
  if (r.flags & kRot0C) WriteShortToCarBuffer(static_cast<short>(r.rot0[2]));
  if (r.flags & kCrash) WriteQuatToCarBuffer(r.crash);
  if (r.flags & kPackedWord) WriteIntToCarBuffer(r.packed);
  if (r.flags & kParam56) WriteIntToCarBuffer(r.word56);
}

void RaceRecorder::WriteCarTrafficRecordsToBuffer(int car) {
  if (m_trafficRecords && car >= 0 && car < kTrafficSlots) WriteOtherRecord(m_trafficRecords[car]);
}

void RaceRecorder::WriteCarPoliceRecordsToBuffer(int slot) {
  if (const CarRecord* r = PoliceRecord(slot)) WriteOtherRecord(*r);
}

// All ten floats are written whatever the flags say, so a camera record always takes 2 + 2 + 40 =
// 44 bytes.
void RaceRecorder::WriteCameraRecordsToBuffer() {
  const CameraRecorder::Record* r = m_camera.m_record;
  if (!r) return;
  WriteShortToCarBuffer(static_cast<short>(r->frame));
  WriteShortToCarBuffer(static_cast<short>(r->flags & 0xFFFF));
  for (float v : r->values) WriteFloatToCarBuffer(v);
}

// Takes 3 bytes plus 8 for each event, so two events make 19. The count comes before the events
// because it tells the reader how many follow.
void RaceRecorder::WriteEventRecordsToBuffer() {
  if (!m_events) return;
  WriteShortToCarBuffer(static_cast<short>(m_events->frame));
  WriteByteToCarBuffer(static_cast<char>(m_events->count));
  for (int e = 0; e < m_events->count && e < kMaxEvents; ++e) {
    WriteIntToCarBuffer(m_events->events[e][0]);
    WriteIntToCarBuffer(m_events->events[e][1]);
  }
}

// ------------------------------------------------------------------ the frame

void RaceRecorder::IncrementFrame() {
  if (!RecordsReady()) return;
  if (m_mode == kPlaying) {
    auto count = [this](const CarRecord* records, CarTrack* tracks, int n) {
      for (int i = 0; i < n; ++i)
        if (Matches(records[i])) ++tracks[i].recordedFrames;
    };
    count(m_racerRecords, m_racers, kMaxRacers);
    count(m_trafficRecords, m_traffic, kTrafficSlots);
    count(m_policeRecords, m_police, kPoliceSlots);
    // Stops at the total, so further calls at the end of a replay leave the counter where it is.
    if (m_frameCounter < m_totalFrames) ++m_frameCounter;
    return;
  }
  // One call writes one block: racers, traffic, scene police, blocking cars, camera, events. The
  // records are cleared only after they are written, and the margin is checked only after the
  // whole block, so that a normal flush ends on a block boundary.
  if (m_mode != kRecording) return;
  const short frame = static_cast<short>(m_frameCounter);
  // 1. Masks, then the records of the cars with anything recorded.
  auto group = [&](CarRecord* records, CarTrack* tracks, int first, int n, void (RaceRecorder::*write)(int)) {
    uint32_t mask = 0;
    for (int i = 0; i < n; ++i)
      if (records[first + i].flags) mask |= Bit(i);
    // The mask is written even when it is 0, since the reader has no other way to know that no car
    // follows. Cars 0 and 2 with changes give mask 5, followed by their two records in that order.
    WriteIntToCarBuffer(static_cast<int>(mask));
    for (int i = 0; i < n; ++i) {
      if (!(mask & Bit(i))) continue;
      records[first + i].frame = frame;
      (this->*write)(first + i);
      ++tracks[first + i].recordedFrames;
    }
  };
  group(m_racerRecords, m_racers, 0, kMaxRacers, &RaceRecorder::WriteCarRecordsToBuffer);
  group(m_trafficRecords, m_traffic, 0, kTrafficSlots, &RaceRecorder::WriteCarTrafficRecordsToBuffer);
  group(m_policeRecords, m_police, 0, kScenePoliceSlots, &RaceRecorder::WriteCarPoliceRecordsToBuffer);
  // Same arrays as the line above, but with its own mask: bit 0 here stands for slot
  // kScenePoliceSlots.
  group(m_policeRecords, m_police, kScenePoliceSlots, kBlockingSlots, &RaceRecorder::WriteCarPoliceRecordsToBuffer);
  // 2.
  if (m_camera.m_record) m_camera.m_record->frame = frame;
  WriteCameraRecordsToBuffer();
  // 3.
  m_events->frame = frame;
  WriteEventRecordsToBuffer();
  *m_events = EventRecord();
  // 4.
  ZeroRecords();
  // 5.
  if (m_streamPos >= kStreamBytes - m_flushMargin) FlushToReplayFile();
  // 6.
  if (m_frameCounter < m_capacity) ++m_frameCounter;
}

// Events beyond kMaxEvents in one frame are dropped. IncrementFrame stamps the frame again and
// empties the list after writing it.
void RaceRecorder::AddEventToFrame(int type, int value) {
  if (!m_events || m_events->count >= kMaxEvents) return;
  m_events->frame = m_frameCounter;
  m_events->events[m_events->count][0] = type;
  m_events->events[m_events->count][1] = value;
  ++m_events->count;
}

// ------------------------------------------------------------------ positions and rotations

void RaceRecorder::RecordMove(CarTrack& track, CarRecord& record, const Vector4s& pos, bool sixteenBit) {
  static constexpr uint32_t kAxis[3] = {kPosX, kPosY, kPosZ};
  const int p[3] = {pos.x, pos.y, pos.z};
  for (int a = 0; a < 3; ++a) {
    if (p[a] == track.lastPos[a]) continue;
    int d;
    if (sixteenBit) {
      // A jump beyond 16 bits (a respawn) goes out over the next frames, so the replay
      // catches up instead of staying off.
      const int64_t full = static_cast<int64_t>(p[a]) - track.lastPos[a];
      // A jump of 40000 is sent as 32767 now and 7233 on the next call, provided the car stays
      // where it is.
      d = full > 32767 ? 32767 : (full < -32767 ? -32767 : static_cast<int>(full));
    } else {
      // The unsigned subtraction wraps instead of overflowing, and the wrapping addition below
      // turns the result back into the exact position.
      d = static_cast<int>(static_cast<uint32_t>(p[a]) - static_cast<uint32_t>(track.lastPos[a]));
    }
    // Stored, not added up, so this counts on one call for each car between two clearings of the
    // records.
    record.pos[a] = d;
    // Advances by the step that was sent, not to the real position. That keeps lastPos equal to
    // what a replay has reached, so the remainder of a limited jump shows up as a difference next
    // time.
    track.lastPos[a] = static_cast<int>(static_cast<uint32_t>(track.lastPos[a]) + static_cast<uint32_t>(d));
    record.flags |= kAxis[a];
  }
}

// Unlike positions, rotations are stored as absolute values, and only when they change. Set 0 has
// three values; sets 1 and 2 have two and ignore c.
void RaceRecorder::RecordSetValues(CarTrack& track, CarRecord& record, int a, int b, int c, int set) {
  static constexpr uint32_t kSetFlags[3][3] = {{kRot0A, kRot0B, kRot0C}, {kRot1A, kRot1B, 0}, {kRot2A, kRot2B, 0}};
  static constexpr int kFirst[3] = {0, 3, 5};
  if (set < 0 || set > 2) return;
  const int in[3] = {a, b, c};
  const int n = set == 0 ? 3 : 2;
  int* field = set == 0 ? record.rot0 : (set == 1 ? record.rot1 : record.rot2);
  const bool before = BeforeStart();
  for (int k = 0; k < n; ++k) {
    // The three sets lie one after another in lastRot: 0 to 2, 3 and 4, then 5 and 6. The start
    // values follow the same order from kStart0A on.
    int& last = track.lastRot[kFirst[set] + k];
    if (before) {
      track.start[kStart0A + kFirst[set] + k] = last = in[k];
    } else if (in[k] != last) {
      last = in[k];
      field[k] = in[k];
      record.flags |= kSetFlags[set][k];
    }
  }
}

void RaceRecorder::RecordPosition(int car) {
  if (car < 0 || !m_racerRecords) return;
  // Indexes from m_racerCount upward mean police: with 4 racers, car 5 is police slot 1. The other
  // car-indexed Record methods for racers and police must keep this numbering.
  if (car >= m_racerCount) {
    RecordPolicePosition(car - m_racerCount);
    return;
  }
  const Game* game = g_pMainGameClass;
  const CCar* c = game && game->m_scene && car < kMaxRacers ? game->m_scene->m_cars[car] : nullptr;
  if (!c) return;
  CarTrack& t = m_racers[car];
  if (BeforeStart()) {
    TakeStartPosition(t, c->m_pos);
    return;
  }
  // With the slow-motion divisor set, the displayed position is recorded instead of the car's own,
  // so the replay follows what was on the screen.
  RecordMove(t, m_racerRecords[car], game->m_slowMotionDivisor > 0 ? c->m_displayPosInt : c->m_pos, true);
}

void RaceRecorder::RecordTrafficPosition(int car) {
  if (car < 0 || car >= kTrafficSlots || !m_trafficRecords) return;
  const Game* game = g_pMainGameClass;
  Scene* scene = game ? game->m_scene : nullptr;
  if (!scene || !scene->m_trafficCars.DebugBounds(car)) return;
  const CTrafficCar& c = scene->m_trafficCars[car];
  CarTrack& t = m_traffic[car];
  if (BeforeStart()) {
    TakeStartPosition(t, c.m_pos);
    return;
  }
  // An inactive car is recorded at one fixed place, so after the step to it nothing more is stored
  // until the car becomes active again.
  const Vector4s at = (c.m_trafficFlags & CTrafficCar::kInactive) ? Vector4s() : c.m_displayPosInt;
  // Full 32-bit steps let the car go to that place and back within a single frame.
  RecordMove(t, m_trafficRecords[car], at, false);
}

// The base comes from m_pos and later steps from m_displayPosInt. A bad slot makes both lookups
// return null, so the index into m_police is valid once they have passed.
void RaceRecorder::RecordPolicePosition(int slot) {
  CarRecord* r = PoliceRecord(slot);
  const CCarBase* c = PoliceCar(slot);
  if (!r || !c) return;
  CarTrack& t = m_police[slot];
  if (BeforeStart()) {
    TakeStartPosition(t, c->m_pos);
    return;
  }
  RecordMove(t, *r, c->m_displayPosInt, false);
}

void RaceRecorder::RecordRotation(int car, int a, int b, int c, int set) {
  if (car < 0 || !m_racerRecords) return;
  if (car >= m_racerCount) {
    RecordPoliceRotation(car - m_racerCount, a, b, c, set);
    return;
  }
  if (car < kMaxRacers) RecordSetValues(m_racers[car], m_racerRecords[car], a, b, c, set);
}

void RaceRecorder::RecordTrafficRotation(int car, int a, int b, int c, int set) {
  if (car >= 0 && car < kTrafficSlots && m_trafficRecords)
    RecordSetValues(m_traffic[car], m_trafficRecords[car], a, b, c, set);
}

void RaceRecorder::RecordPoliceRotation(int slot, int a, int b, int c, int set) {
  if (CarRecord* r = PoliceRecord(slot)) RecordSetValues(m_police[slot], *r, a, b, c, set);
}

// ------------------------------------------------------------------ parameters, crash, input, camera

void RaceRecorder::RecordParameter(int car, int type, int value) {
  // Police indexes end here too: only racers have these parameters recorded. The type is used as
  // an index into lastParam, so its range check must stay ahead of that.
  if (car < 0 || car >= m_racerCount || car >= kMaxRacers || type < 1 || type > 9 || !m_racerRecords) return;
  CarTrack& t = m_racers[car];
  CarRecord& r = m_racerRecords[car];
  // Limited before the comparison, so two different values beyond the limit count as no change.
  if (type == 1) value = value > kParam1Max ? kParam1Max : (value < -kParam1Max ? -kParam1Max : value);
  if (BeforeStart()) {
    t.lastParam[type] = value;
    return;
  }
  if (value == t.lastParam[type]) return;
  t.lastParam[type] = value;
  const uint32_t v = static_cast<uint32_t>(value);
  // Starts from what this frame has already packed, so several parameters changing in one frame do
  // not erase each other.
  uint32_t packed = static_cast<uint32_t>(r.packed);
  switch (type) {
    case 1: {
      const uint32_t magnitude = static_cast<uint32_t>(value < 0 ? -value : value);
      // Stored as sign and magnitude: -5 becomes 5 with the sign bit set. The old bits are cleared
      // first because the new ones are combined with OR.
      packed = (packed & ~(kParam1Magnitude | kParam1Sign)) | magnitude | (value < 0 ? kParam1Sign : 0);
      r.flags |= kParam1;
      break;
    }
    case 2:
      // Clears the field, then inserts only the bits that fit its mask, so a large value cannot
      // spill into its neighbours.
      packed = (packed & ~(kParam2Mask << kParam2Shift)) | ((v & kParam2Mask) << kParam2Shift);
      r.flags |= kParam2;
      break;
    case 3:
      packed = (packed & ~(kParam3Mask << kParam3Shift)) | ((v & kParam3Mask) << kParam3Shift);
      r.flags |= kParam3;
      break;
    case 4:
      packed = (packed & ~(kParam4Mask << kParam4Shift)) | ((v & kParam4Mask) << kParam4Shift);
      r.flags |= kParam4;
      break;
    case 5:
    case 6:
      // One word for both: it always carries the current values of the two.
      r.word56 = static_cast<int>((static_cast<uint32_t>(t.lastParam[5]) & kParam5Mask) |
                                  (static_cast<uint32_t>(t.lastParam[6]) << kParam6Shift));
      r.flags |= kParam56;
      break;
    case 7:
      r.param7 = value;
      r.flags |= kParam7;
      break;
    default:  // 8 and 9 share their flag and carry both
      r.param8 = t.lastParam[8];
      r.param9 = t.lastParam[9];
      r.flags |= kParam89;
      break;
  }
  r.packed = static_cast<int>(packed);
}

// Traffic has only parameter 1, kept as 16 unsigned bits: -1 becomes 65535. The conversion comes
// before the comparison, so the last value is in the same form as the stored one.
void RaceRecorder::RecordTrafficParameter(int car, int type, int value) {
  if (car < 0 || car >= kTrafficSlots || type != 1 || !m_trafficRecords) return;
  CarTrack& t = m_traffic[car];
  const int v = static_cast<int>(static_cast<uint16_t>(value));
  if (BeforeStart()) {
    t.lastParam[1] = v;
    return;
  }
  if (v == t.lastParam[1]) return;
  t.lastParam[1] = v;
  m_trafficRecords[car].packed = v;
  m_trafficRecords[car].flags |= kParam1;
}

// No comparison with an earlier value and no countdown test: each successful call stores the
// quaternion and sets its flag for the current frame.
void RaceRecorder::SaveCrashQuat(int car, bool traffic) {
  if (car < 0 || !m_racerRecords) return;
  const Game* game = g_pMainGameClass;
  Scene* scene = game ? game->m_scene : nullptr;
  if (!scene) return;
  Quat4s q;
  CarRecord* r = nullptr;
  if (traffic) {
    if (car >= kTrafficSlots || !scene->m_trafficCars.DebugBounds(car)) return;
    scene->m_trafficCars[car].GetCrashQuat(q);
    r = &m_trafficRecords[car];
  } else if (car < m_racerCount) {
    CCar* c = car < kMaxRacers ? scene->m_cars[car] : nullptr;
    if (!c) return;
    c->GetCrashQuat(q);
    r = &m_racerRecords[car];
  } else {
    CCarBase* base = PoliceCar(car - m_racerCount);
    // A car that is not a CCar gives null here and is skipped.
    CCar* c = base ? base->CastToCCar() : nullptr;
    if (!c) return;
    c->GetCrashQuat(q);
    r = PoliceRecord(car - m_racerCount);
  }
  r->crash = q;
  r->flags |= kCrash;
}

// The same value lengthens the last run; another starts a run of 1 while there is room.
bool RaceRecorder::AppendToRuns(int* values, int* lengths, int& last, int capacity, int value) {
  // The values 3, 3, 7 become the runs 3 with length 2 and 7 with length 1, and last ends at 1. A
  // full table can still lengthen its last run; only a new value makes it return false.
  if (last >= 0 && values[last] == value) {
    ++lengths[last];
  } else if (last < capacity - 1) {
    ++last;
    values[last] = value;
    lengths[last] = 1;
  } else {
    return false;
  }
  return true;
}

void RaceRecorder::RecordInput(int input) {
  // Once a run table is full, m_incomplete stops both input and settings recording, since runs
  // continued after a gap would no longer line up with their steps.
  if (BeforeStart() || m_incomplete || !m_inputValues || !m_inputLengths) return;
  if (!AppendToRuns(m_inputValues, m_inputLengths, m_lastInputRun, m_capacity, input)) m_incomplete = 1;
  ++m_inputStep;
}

// Has no countdown test, unlike the input, so its steps also count calls made before the start.
// The flags word as a whole is the run's value: one changed bit opens a new run.
void RaceRecorder::RecordSettings() {
  if (m_incomplete || !m_settingsValues || !m_settingsLengths) return;
  uint32_t flags = 0;
  Profile()->SaveFlags(&flags);
  if (!AppendToRuns(m_settingsValues, m_settingsLengths, m_lastSettingsRun, kSettingsRuns, static_cast<int>(flags)))
    m_incomplete = 1;
  ++m_settingsStep;
}

void RaceRecorder::RecordCamera(int index, float x, float y, float z) {
  // The countdown is passed on as frame -1, which makes the camera recorder take the values as
  // start values and set no flags.
  m_camera.RecordVector(index, BeforeStart() ? -1 : m_frameCounter, x, y, z);
}
