// "replay.sav": the last recorded race. A header with the race's set-up, the input runs and
// the start values of every recorded object, then one frame block per recorded frame. All
// values little-endian. The header is rewritten in place when the recording ends; its size
// depends only on the racer count n.
#pragma once

#include <cstdint>

namespace ReplayFile {

constexpr const char* kName = "replay.sav";
constexpr const char* kPathFormat = "%s/%s";

constexpr int kMaxRacers = 8;
constexpr int kTrafficSlots = 20;
constexpr int kPoliceSlots = 37;       // 0-6 the scene's police cars, 7-36 the road-block cars
constexpr int kScenePoliceSlots = 7;   // only these have start records
constexpr int kBlockingSlots = 30;
constexpr int kMaxFrames = 30000;
constexpr int kInputRuns = 30000;      // entries of each input array, always written whole
constexpr int kMaxEvents = 30;

// Header.
constexpr int kFrameCountOffset = 0;
constexpr int kSceneIdOffset = 4;
constexpr int kViewOffset = 8;
constexpr int kRacerCountOffset = 12;
constexpr int kRacersOffset = 13;
constexpr int kAspectBytes = 49;
constexpr int kRacerEntryBytes = 1 + kAspectBytes;  // car id, then the aspect
constexpr int kStartRecordBytes = 44;               // ten start values and a record count
constexpr int kStartValues = 10;
constexpr int kCameraStartValues = 10;
constexpr int LastRunOffset(int n) { return 13 + 50 * n; }
constexpr int RunValuesOffset(int n) { return 17 + 50 * n; }
constexpr int RunLengthsOffset(int n) { return 120017 + 50 * n; }
constexpr int RacerStartsOffset(int n) { return 240017 + 50 * n; }
constexpr int TrafficStartsOffset(int n) { return 240017 + 94 * n; }
constexpr int PoliceStartsOffset(int n) { return 240897 + 94 * n; }
constexpr int CameraStartsOffset(int n) { return 241205 + 94 * n; }
constexpr int HeaderBytes(int n) { return 241245 + 94 * n; }

// Start values, in record order.
enum StartValue { kStartX, kStartY, kStartZ, kStart0A, kStart0B, kStart0C, kStart1A, kStart1B, kStart2A, kStart2B };

// Stream buffer: a block is appended, then the buffer goes to the file once no more than the
// margin is free (no block exceeds it).
constexpr int kStreamBytes = 204800;
constexpr int kFlushMargin = 4008;

// Flags of a car record (racers 32-bit, traffic and police 16-bit).
constexpr uint32_t kPosX = 0x80, kPosY = 0x40, kPosZ = 0x20;
constexpr uint32_t kRot1A = 0x200, kRot1B = 0x100;
constexpr uint32_t kRot2A = 0x800, kRot2B = 0x400;
constexpr uint32_t kRot0A = 0x10, kRot0B = 0x08, kRot0C = 0x04;
constexpr uint32_t kCrash = 0x4000;
constexpr uint32_t kParam1 = 0x2, kParam2 = 0x1, kParam3 = 0x1000, kParam4 = 0x2000;
constexpr uint32_t kPackedWord = kParam1 | kParam2 | kParam3 | kParam4;
constexpr uint32_t kParam56 = 0x8000;  // racers; the reserved word of traffic and police
constexpr uint32_t kParam7 = 0x10000;
constexpr uint32_t kParam89 = 0x20000;

// Packed parameter word of types 1-4.
constexpr int kParam1Max = 63;
constexpr uint32_t kParam1Magnitude = 0x3F, kParam1Sign = 0x40;
constexpr int kParam3Shift = 7, kParam2Shift = 10, kParam4Shift = 18;
constexpr uint32_t kParam3Mask = 0x7, kParam2Mask = 0xFF, kParam4Mask = 0x3FFF;
// Word of types 5 and 6.
constexpr uint32_t kParam5Mask = 0xFFFFFF;
constexpr int kParam6Shift = 24;

// Camera record flags: position, look-at point, up vector, field of view.
constexpr uint32_t kCamPosX = 0x1, kCamPosY = 0x2, kCamPosZ = 0x4;
constexpr uint32_t kCamLookX = 0x8, kCamLookY = 0x10, kCamLookZ = 0x20;
constexpr uint32_t kCamUpX = 0x40, kCamUpY = 0x80, kCamUpZ = 0x100;
constexpr uint32_t kCamFov = 0x200;
constexpr int kCameraRecordBytes = 44;

// Largest records: racer 62, traffic and police 53, event record 3 + 8 x 30.
constexpr int kMaxRacerRecordBytes = 62;
constexpr int kMaxOtherRecordBytes = 53;
constexpr int kMaxEventRecordBytes = 3 + 8 * kMaxEvents;
static_assert(16 + kMaxRacers * kMaxRacerRecordBytes + (kTrafficSlots + kPoliceSlots) * kMaxOtherRecordBytes +
                      kCameraRecordBytes + kMaxEventRecordBytes <=
                  kFlushMargin,
              "a frame block fits the flush margin");

// Event types (read back by their low byte).
enum Event { kEventView = 1, kEventRanks = 2, kEventPowerups = 4, kEventSound = 8 };

}  // namespace ReplayFile
