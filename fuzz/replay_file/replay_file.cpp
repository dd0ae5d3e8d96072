// "replay.sav" read back through the data folder: the header, then frame blocks one step at
// a time with the values asked for as the control bytes pick (positions, rotations and
// parameters of racers, police and traffic, crashes, the camera, the input, the events).
// A refused header gives no replay; the frame counter never passes the total, the total
// never 30,000, and the replay always ends.
#include <vector>

#include "Game.h"
#include "Replay/RaceRecorder.h"
#include "support/FuzzProfile.h"
#include "support/FuzzTarget.h"
#include "support/ReplayFileWriter.h"

namespace {

using kvfuzz::Fail;
namespace rf = kvtest::replayfile;

// Stores the input under the replay's name, starts the replay and then repeats one cycle: prepare
// the frame, activate its events, ask up to six questions, advance. The counters and the stream
// position are checked after each advance, and kMaxSteps bounds the work of a single run. Seeds
// writes a header and three frame blocks, then damages copies of that file.
constexpr int kMaxSteps = 400;

int FuzzOne(const uint8_t* data, size_t size) {
  kvfuzz::Input in(data, size);
  kvfuzz::ProfileGame setup;
  Game* game = setup.game();
  RaceRecorder& rec = game->m_recorder;
  // The recorder is set up before StartReplay, with the same 30000 that the loop later uses as the
  // ceiling for the total.
  rec.Init(30000, false, nullptr);
  if (!setup.Put("replay.sav", in.File(), in.FileSize())) return 0;
  game->StartReplay();
  for (int step = 0; step < kMaxSteps && !game->IsReplayEnded(); ++step) {
    rec.InitFrame();
    rec.ActivateFrameEvents();
    const int asks = in.Range(0, 6);
    for (int a = 0; a < asks; ++a) {
      // Runs from -1 to well past the racers in the seeds. The answers are dropped; what matters
      // is that a car or index out of range does no harm.
      const int car = in.Range(-1, 40);
      const bool traffic = in.Bool();
      switch (in.U8() % 6) {
        case 0: game->GetReplayPosition(car, traffic); break;
        case 1: game->GetReplayRotation(car, in.Range(-1, 3), traffic); break;
        case 2: game->GetReplayParameter(car, in.Range(0, 10), traffic); break;
        case 3: game->IsReplayCrashing(car, traffic); break;
        case 4: game->GetCamera(in.Range(-1, 6)); break;
        default: game->GetReplayInput(); break;
      }
    }
    game->IncrementFrame();
    if (rec.GetTotalFrames() > 30000) Fail("a total of %d frames", rec.GetTotalFrames());
    if (rec.GetFrameCounter() > rec.GetTotalFrames()) Fail("frame %d past the total %d", rec.GetFrameCounter(), rec.GetTotalFrames());
    // The upper limit is inclusive, because a fully read buffer leaves the position at its end.
    if (rec.m_streamPos < 0 || rec.m_streamPos > ReplayFile::kStreamBytes) Fail("stream position %d", rec.m_streamPos);
  }
  game->EndReplay();
  setup.Remove("replay.sav");
  return 0;
}

void Seeds(std::vector<kvfuzz::Seed>& out) {
  rf::Header h;
  h.racers = 2;
  h.frames = 3;
  h.lastRun = 1;
  h.runs = {{8, 2}, {1, 4}};
  h.racerStarts[0][0] = 1000;
  h.trafficStarts[0][2] = 300;
  h.camera[9] = 48.0f;
  std::vector<uint8_t> file = rf::WriteHeader(h);
  for (int f = 0; f < 3; ++f) {
    rf::Block k = rf::EmptyBlock(f);
    rf::Record r;
    r.frame = f;
    r.flags = 0x80 | 0x10 | 0x2 | 0x4000 | 0x8000 | 0x20000;
    r.pos[0] = 40;
    r.rot0[0] = 7;
    // 0x40 | 20 is 64 + 20, or 0x54.
    r.packed = 0x40 | 20;
    r.crash[3] = 65536;
    // The shift binds tighter than the or, giving 0x03001234.
    r.word56 = 0x1234 | 3 << 24;
    r.param8 = 5;
    k.racers = {{0, r}};
    rf::Record t;
    t.frame = f;
    t.flags = 0x80 | 0x10 | 0x2;
    t.pos[0] = -64;
    t.rot0[0] = -2;
    t.packed = 0xFFFF;
    k.traffic = {{0, t}};
    // A copy of t: the frame, pos[0] = -64 and packed = 0xFFFF carry over, and only flags and
    // pos[2] change.
    rf::Record p = t;
    p.flags = 0x20 | 0x4000;
    p.pos[2] = 90000;
    k.police = {{0, p}, {7, p}};
    k.cameraFlags = 0x1 | 0x200;
    k.camera[0] = 5.0f;
    k.camera[9] = 52.0f;
    k.events = {{1, 4}, {2, 0x21}, {4, 1}, {8, 150}};
    const std::vector<uint8_t> b = rf::WriteBlock(k);
    file.insert(file.end(), b.begin(), b.end());
  }
  const std::vector<uint8_t> asks = {3, 1, 0, 0, 2, 0, 0, 2, 2, 4, 2, 0, 1, 0, 3, 0, 0, 5};
  out.push_back({"three_frames", kvfuzz::MakeInput(file, asks)});
  std::vector<uint8_t> cut = file;
  // Seven bytes off the end damage the last block alone; the header and the first two blocks stay
  // whole.
  cut.resize(cut.size() - 7);
  out.push_back({"last_block_cut", kvfuzz::MakeInput(cut, asks)});
  std::vector<uint8_t> nine = file;
  // Patched in the finished bytes, so the rest of the file still describes two racers.
  nine[12] = 9;
  out.push_back({"nine_racers", kvfuzz::MakeInput(nine, {})});
  rf::Header empty;
  empty.racers = 8;
  out.push_back({"no_frames_eight_racers", kvfuzz::MakeInput(rf::WriteHeader(empty), {1, 5})});
}

KV_FUZZ_TARGET("replay_file", FuzzOne, Seeds);

}  // namespace
