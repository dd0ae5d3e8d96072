// The WAV decoders over files from the content writers, the sound files over a named asset
// and over the general package's sound library, the sources pool and the print helpers.
#include <gtest/gtest.h>
#include <platform/Platform.h>

#include <cmath>
#include <cstdio>
#include <fstream>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "CSingleton.h"
#include "CSoundDecoderMSADPCM.h"
#include "CSoundDecoderMSWAV.h"
#include "CSoundDecoderPCM.h"
#include "CSourcesPool.h"
#include "IO/File_CNT.h"
#include "Packages/GamePackageMgr.h"
#include "Packages/Package.h"
#include "Sound/SoundFile.h"
#include "Sound/SoundManager.h"
#include "SoundPrint.h"
#include "content/ByteWriter.h"
#include "content/GeneralPackage.h"
#include "content/SoundLibrary.h"
#include "content/WavWriter.h"
#include "support/EngineGlobals.h"
#include "support/GeneralPackageAssets.h"
#include "support/LogCapture.h"
#include "support/MemoryAssets.h"
#include "support/TestDirs.h"

namespace {

// A tone with some noise: interleaved frames of `channels` samples.
std::vector<int16_t> Tone(int frames, int channels) {
  // The generator has a fixed seed, so equal arguments give equal samples and a test may call this
  // again instead of keeping the data. Values stay within 9000 + 512, well inside 16 bits, and the
  // channels differ in frequency, which exposes swapped channels.
  std::vector<int16_t> s;
  unsigned seed = 12345;
  for (int f = 0; f < frames; ++f)
    for (int c = 0; c < channels; ++c) {
      seed = seed * 1103515245u + 12345u;
      const double v = 9000.0 * std::sin(f * (0.05 + 0.03 * c)) + static_cast<int>(seed >> 20 & 1023) - 512;
      s.push_back(static_cast<int16_t>(v));
    }
  return s;
}

class DecoderTest : public ::testing::Test {
 protected:
  std::unique_ptr<CSoundDecoderMSWAV> Open(const std::string& name, std::vector<uint8_t> bytes) {
    assets.Add(name, std::move(bytes));
    return std::make_unique<CSoundDecoderMSWAV>(name.c_str());
  }
  // Decodes everything in pieces of `piece` frames.
  static std::vector<int16_t> DecodeAll(ISoundDecoder& d, int piece, int channels) {
    std::vector<int16_t> out, buf(static_cast<size_t>(piece) * channels);
    for (;;) {
      // Decode() counts frames, not samples, hence the factor channels when copying. Looping is
      // off, as a looping decoder with data does not run out and this loop would not end.
      const int n = d.Decode(buf.data(), piece, false);
      if (n <= 0) break;
      out.insert(out.end(), buf.begin(), buf.begin() + n * channels);
    }
    return out;
  }

  kvtest::EngineGlobals globals;
  kvtest::MemoryAssets assets;
};

TEST_F(DecoderTest, PcmMonoAndStereoDecodeToTheirSamplesExactly) {
  for (int channels : {1, 2}) {
    const std::vector<int16_t> samples = Tone(1000, channels);
    auto d = Open("pcm.wav", content::PcmWav16(22050, channels, samples));
    ASSERT_NE(d->Inner(), nullptr);
    EXPECT_EQ(d->GetChannel(), channels);
    EXPECT_EQ(d->GetSamplingRate(), 22050);
    EXPECT_EQ(d->GetBitsNo(), 16);
    EXPECT_EQ(d->GetTotalSamples(), 1000);
    EXPECT_EQ(d->GetPCMSize(), 1000 * 2 * channels);
    // Single frames, a size that does not divide the file (1000 = 12 * 77 + 76) and one larger
    // than the file. The rewind is needed because the pass before leaves the decoder at the end.
    for (int piece : {1, 77, 4096}) {
      d->GoTo(0);
      EXPECT_EQ(DecodeAll(*d, piece, channels), samples) << channels << " channels, pieces of " << piece;
    }
  }
}

TEST_F(DecoderTest, PcmLoopsBackToTheStart) {
  const std::vector<int16_t> samples = Tone(100, 1);
  auto d = Open("loop.wav", content::PcmWav16(8000, 1, samples));
  std::vector<int16_t> out(250, 0);
  // Two and a half turns through 100 samples, which leaves the position at 50; the next call
  // without looping therefore returns 50 of the 80 asked for.
  EXPECT_EQ(d->Decode(out.data(), 250, true), 250);
  for (int i = 0; i < 250; ++i) ASSERT_EQ(out[i], samples[i % 100]) << i;
  std::vector<int16_t> tail(80, 0);
  EXPECT_EQ(d->Decode(tail.data(), 80, false), 50) << "without the loop it stops at the end";
}

TEST_F(DecoderTest, ImaAdpcmDecodesWithinTheCodecsStepAndAsTheWriterRebuilds) {
  struct Case {
    int channels, blockAlign, frames;
  };
  for (const Case c : {Case{1, 256, 2000}, Case{1, 512, 1017}, Case{2, 512, 1500}, Case{2, 1024, 3000}}) {
    const std::vector<int16_t> samples = Tone(c.frames, c.channels);
    auto d = Open("ima.wav", content::ImaAdpcmWav(22050, c.channels, samples, c.blockAlign));
    auto* inner = dynamic_cast<CSoundDecoderMSADPCM*>(d->Inner());
    ASSERT_NE(inner, nullptr) << c.channels << "/" << c.blockAlign;
    // The first sample of a block comes from its header of 4 bytes a channel, the rest take 4 bits
    // each: (256 - 4) * 2 + 1 = 505 for mono, 512 - 8 + 1 = 505 for stereo.
    const int spb = c.channels == 1 ? (c.blockAlign - 4) * 2 + 1 : (c.blockAlign - 8) + 1;
    EXPECT_EQ(inner->GetSamplesPerBlock(), spb);
    // Rounds up to whole blocks: 2000 frames need 4 blocks of 505. The total is then 2020 and
    // includes the padding of the last block, while the effective count stays 2000.
    const int blocks = (c.frames + spb - 1) / spb;
    EXPECT_EQ(d->GetTotalSamples(), blocks * spb);
    // Four bytes a frame, for mono as well as stereo: 8080 for 2020 frames.
    EXPECT_EQ(d->GetPCMSize(), 4 * blocks * spb);
    EXPECT_EQ(d->GetNbEffectiveSamples(), c.frames);
    EXPECT_EQ(d->GetNumSamplesPerDecode(1), spb);
    EXPECT_EQ(d->GetNumSamplesPerDecode(spb + 1), 2 * spb);
    // 333 does not divide a block, so calls end in the middle of a block and the decoder must keep
    // the rest for the next one. The size check shows that padding is not delivered.
    const std::vector<int16_t> decoded = DecodeAll(*d, 333, c.channels);
    ASSERT_EQ(decoded.size(), samples.size());
    EXPECT_EQ(decoded, content::ImaAdpcmRoundTrip(c.channels, samples, c.blockAlign));
    // The step adapts from the first samples on: once it has, the error stays below it.
    long total = 0;
    int worst = 0;
    for (size_t i = 0; i < samples.size(); ++i) {
      const int e = std::abs(decoded[i] - samples[i]);
      total += e;
      if (i >= static_cast<size_t>(64 * c.channels)) worst = std::max(worst, e);
    }
    EXPECT_LT(total / static_cast<long>(samples.size()), 200);
    EXPECT_LT(worst, 2048);
    d->GoTo(0);
    EXPECT_EQ(DecodeAll(*d, spb, c.channels), decoded) << "GoTo(0) starts again from the first block";
  }
}

TEST_F(DecoderTest, ImaAdpcmLoops) {
  const std::vector<int16_t> samples = Tone(600, 1);
  // 600 frames take two blocks of 505, so the second holds 410 frames of padding. The wrap has to
  // come at 600 and not at 1010, or the comparison modulo 600 fails.
  auto d = Open("ima_loop.wav", content::ImaAdpcmWav(8000, 1, samples, 256));
  const std::vector<int16_t> once = content::ImaAdpcmRoundTrip(1, samples, 256);
  std::vector<int16_t> out(1500, 0);
  EXPECT_EQ(d->Decode(out.data(), 1500, true), 1500);
  for (int i = 0; i < 1500; ++i) ASSERT_EQ(out[i], once[i % 600]) << i;
}

TEST_F(DecoderTest, GoToAcceptsOnlyTheStart) {
  auto d = Open("pcm.wav", content::PcmWav16(8000, 1, Tone(50, 1)));
  std::vector<int16_t> out(10);
  d->Decode(out.data(), 10, false);
  testing::internal::CaptureStdout();
  // Ten frames were read, so the position is 10. The refused jump prints the assertion and leaves
  // it there, and the next frame is sample 10 of the tone.
  d->GoTo(5);
  EXPECT_NE(testing::internal::GetCapturedStdout().find("assert sample == 0 failed(118)"), std::string::npos);
  std::vector<int16_t> next(1);
  d->Decode(next.data(), 1, false);
  EXPECT_EQ(next[0], Tone(50, 1)[10]) << "the position stays";
}

// Takes the file by value and returns the changed copy, so the caller's original stays valid for
// the next case. Bytes are written low first, as in RIFF.
std::vector<uint8_t> WithU16(std::vector<uint8_t> b, size_t at, uint16_t v) {
  b[at] = static_cast<uint8_t>(v & 255);
  b[at + 1] = static_cast<uint8_t>(v >> 8);
  return b;
}
std::vector<uint8_t> WithU32(std::vector<uint8_t> b, size_t at, uint32_t v) {
  for (int i = 0; i < 4; ++i) b[at + i] = static_cast<uint8_t>(v >> (8 * i));
  return b;
}

// Each case spoils one thing in a valid file, so a failure points to the check concerned. The
// offsets hold for the writer's layout: in the PCM file the format fields start at 20 and the data
// size is at 40; in the ADPCM file the fact chunk is at 40 and the data size at 56.
TEST_F(DecoderTest, MalformedHeadersLeaveNoDecoder) {
  const std::vector<uint8_t> pcm = content::PcmWav16(8000, 2, Tone(64, 2));
  const std::vector<uint8_t> ima = content::ImaAdpcmWav(8000, 1, Tone(600, 1), 256);
  std::vector<uint8_t> noFact = ima;
  noFact[40] = 'x';  // "fact" becomes "xact"
  const struct {
    const char* what;
    std::vector<uint8_t> bytes;
  } cases[] = {
      {"not RIFF", WithU32(pcm, 0, 0x12345678)},
      {"channels 0", WithU16(pcm, 22, 0)},
      {"channels 7", WithU16(pcm, 22, 7)},
      {"rate 0", WithU32(pcm, 24, 0)},
      {"block alignment 0", WithU16(pcm, 32, 0)},
      {"bits 12", WithU16(pcm, 34, 12)},
      {"data chunk past the file", WithU32(pcm, 40, 1u << 30)},
      {"no data chunk", WithU32(pcm, 36, 0x41544144)},
      {"cut in the format", std::vector<uint8_t>(pcm.begin(), pcm.begin() + 30)},
      {"ADPCM block alignment of the header alone", WithU16(ima, 32, 4)},
      {"ADPCM block alignment past its buffer", WithU16(ima, 32, 5000)},
      {"ADPCM with three channels", WithU16(ima, 22, 3)},
      {"ADPCM without its fact chunk", noFact},
      {"ADPCM data past the file", WithU32(ima, 56, 99999)},
  };
  for (const auto& c : cases) {
    testing::internal::CaptureStdout();
    auto d = Open("bad.wav", c.bytes);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_EQ(d->Inner(), nullptr) << c.what;
    EXPECT_NE(printed.find("assert "), std::string::npos) << c.what << ": " << printed;
    std::vector<int16_t> out(64 * 2, 0);
    // Looping is the hard case here: with no data to wrap to, Decode() has to return 0 and not
    // spin.
    EXPECT_EQ(d->Decode(out.data(), 64, true), 0) << c.what;
    EXPECT_EQ(d->GetTotalSamples(), 0) << c.what;
    EXPECT_EQ(d->GoTo(0), 0) << c.what;
  }
}

TEST_F(DecoderTest, UnknownFormatAndMissingFilePrintTheirLines) {
  testing::internal::CaptureStdout();
  auto unknown = Open("mp3.wav", WithU16(content::PcmWav16(8000, 1, Tone(8, 1)), 20, 85));
  EXPECT_NE(testing::internal::GetCapturedStdout().find(
                "CSoundDecoderMSWAV::CSoundDecoderMSWAV: asked to decompess unknown format: 85\n"),
            std::string::npos);
  EXPECT_EQ(unknown->Inner(), nullptr);
  EXPECT_EQ(unknown->GetSamplingRate(), 0);

  kvtest::LogCapture log;
  testing::internal::CaptureStdout();
  CSoundDecoderMSWAV missing("nothing.wav");
  EXPECT_NE(testing::internal::GetCapturedStdout().find("assert m_file failed(54)"), std::string::npos);
  EXPECT_EQ(log.Count("ASSERT", "CSoundFile: 72"), 1);
  EXPECT_EQ(missing.GetChannel(), 0);
  CSoundDecoderMSWAV none(0, 0);
  EXPECT_EQ(none.Decode(nullptr, 10, false), 0);
}

TEST_F(DecoderTest, CacheFileStopsPastItsLimitAndKeepsThePosition) {
  // 5 MB of samples: the cache stops at the first piece past 4,194,304 bytes.
  const std::vector<int16_t> big(2600000, 7);
  auto d = Open("big.wav", content::PcmWav16(44100, 1, big));
  std::vector<int16_t> out(3);
  d->Decode(out.data(), 3, false);
  d->CacheFile();
  // With 5,200,044 bytes in the file it is the limit that ends the caching, one piece above
  // 4,194,304, because the piece that crosses it is still kept.
  EXPECT_EQ(d->CachedBytes(), CSoundDecoderMSWAV::kCacheLimit + CSoundDecoderMSWAV::kCachePiece);
  EXPECT_EQ(d->Decode(out.data(), 3, false), 3);

  auto small = Open("small.wav", content::PcmWav16(8000, 1, Tone(100, 1)));
  small->CacheFile();
  EXPECT_EQ(small->CachedBytes(), 44 + 200) << "a small file is read to its end";
}

TEST_F(DecoderTest, SoundFileOverANamedAsset) {
  assets.Add("a.bin", {1, 2, 3, 4, 5, 6});
  std::unique_ptr<CSoundFile> f(CreateSoundFile("a.bin", false));
  ASSERT_TRUE(f && f->IsOpen());
  uint8_t b[4] = {};
  EXPECT_EQ(f->read(b, 4), 4);
  EXPECT_EQ(b[3], 4);
  EXPECT_EQ(f->ftell(), 4);
  EXPECT_EQ(f->seek(1, SEEK_SET), 0);
  EXPECT_EQ(f->read(b, 4), 4);
  EXPECT_EQ(b[0], 2);
  EXPECT_EQ(f->read(b, 4), 1) << "fewer at the end";
  // A named asset is not backed by a FILE or a descriptor, so users must go through read() and
  // seek().
  EXPECT_EQ(f->GetFilePointer(), nullptr);
  EXPECT_EQ(f->GetFileDescriptor(), -1);
}

class SoundLibraryTest : public DecoderTest {
 protected:
  void SetUp() override {
    sounds = {content::PcmWav16(8000, 1, Tone(40, 1)), content::ImaAdpcmWav(8000, 2, Tone(700, 2), 512),
              content::PcmWav16(11025, 2, Tone(30, 2))};
    content::GeneralPackageContent general;
    general.libs[1] = content::WriteSoundLibrary(sounds);
    // The archive must be served before the package manager's Init() needs it, and pack 0 is
    // registered after that.
    kvtest::ServeGeneralPackage(assets, content::BuildGeneralArchive(general));
    ASSERT_EQ(CSingleton<GamePackageMgr>::GetInstance()->Init(), 0);
    manager = std::make_unique<SoundManager>();
    manager->Package_Register(0);
  }
  void TearDown() override {
    // The manager goes before the packages it was registered on. It is also gone before index,
    // whose header it points to but does not own.
    manager.reset();
    kvtest::EngineGlobals::ResetPackages();
  }
  // Gives the sound pack the lib's index, as a pack registered with one would have.
  void LoadIndex() {
    CGamePackage* package = CSingleton<GamePackageMgr>::GetInstance()->GetPackage(0);
    IFileReadI* lib = package->GetNewFile(1, false);
    ASSERT_NE(lib, nullptr);
    index = std::make_unique<FileHeader>();
    ASSERT_EQ(index->LoadHeader(lib, 0), 0);
    IFileReadI::Close(lib);
    manager->m_sndLib[0]->header = index.get();  // the pack does not own it
  }

  std::vector<std::vector<uint8_t>> sounds;
  std::unique_ptr<FileHeader> index;
  std::unique_ptr<SoundManager> manager;
};

TEST_F(SoundLibraryTest, WithoutAnIndexEverySoundOpensAtTheLibsStart) {
  // No header is attached, so sound 2 opens at offset 0 and the two bytes read are the first of
  // the library itself, not of the sound.
  std::unique_ptr<CSoundFile> f(CreateSoundFile(2, 0, false));
  ASSERT_TRUE(f->IsOpen());
  uint8_t b[2] = {};
  f->read(b, 2);
  const std::vector<uint8_t> lib = content::WriteSoundLibrary(sounds);
  EXPECT_EQ(b[0], lib[0]);
  EXPECT_EQ(b[1], lib[1]);
}

TEST_F(SoundLibraryTest, SoundsOpenAtTheirOffsetsAndDecode) {
  LoadIndex();
  for (int i = 0; i < 3; ++i) {
    std::unique_ptr<CSoundFile> f(CreateSoundFile(i, 0, false));
    ASSERT_TRUE(f->IsOpen()) << i;
    std::vector<uint8_t> head(sounds[i].size());
    EXPECT_EQ(f->read(head.data(), static_cast<int>(head.size())), static_cast<int>(head.size()));
    EXPECT_EQ(head, sounds[i]) << "sound " << i << " from its first byte";
    // Positions count from the start of the sound, not of the library: seeking to 0 in sound 1 or
    // 2 must not end up in sound 0.
    f->seek(0, SEEK_SET);
    EXPECT_EQ(f->ftell(), 0);
  }
  CSoundDecoderMSWAV stereo(CreateSoundFile(1, 0, false));
  ASSERT_NE(stereo.Inner(), nullptr);
  // The writer's samples are rebuilt with the same arguments; 700 frames fill two blocks, so the
  // decoder also has to cross a block boundary at its offset in the library.
  EXPECT_EQ(DecodeAll(stereo, 100, 2), content::ImaAdpcmRoundTrip(2, Tone(700, 2), 512));
}

TEST_F(SoundLibraryTest, OffsetsBeyondTheLibAndMissingPackagesAreRefused) {
  LoadIndex();
  FileHeader* header = manager->m_sndLib[0]->header;
  header->m_offsets[0] = 1 << 28;
  header->m_offsets[1] = -8;
  kvtest::LogCapture log;
  for (int sound : {0, 1}) {
    std::unique_ptr<CSoundFile> f(CreateSoundFile(sound, 0, false));
    EXPECT_FALSE(f->IsOpen()) << sound;
  }
  std::unique_ptr<CSoundFile> other(CreateSoundFile(0, 3, false));
  EXPECT_FALSE(other->IsOpen());
  // Two bad offsets and one unknown package make three. The closing entry is opened after the
  // counts and does not add to them.
  EXPECT_EQ(log.Count("ASSERT", "OpenSoundFile: 47"), 3);
  EXPECT_EQ(log.Count("ASSERT", "CSoundFile: 63"), 3);
  // Sound 3 is the closing entry: past the last sound, at the lib's end.
  std::unique_ptr<CSoundFile> closing(CreateSoundFile(3, 0, false));
  EXPECT_FALSE(closing->IsOpen());
}

TEST(SourcesPool, ThirtyHandlesThenNoneUntilOneIsReleased) {
  CSourcesPool pool;
  EXPECT_EQ(pool.GetNextAvailableSource(), 0) << "no entries before GenerateSources";
  EXPECT_EQ(pool.InUse(), 0);
  pool.GenerateSources();
  EXPECT_EQ(pool.Count(), 30);
  for (int i = 0; i < 30; ++i) pool.GetNextAvailableSource();
  EXPECT_EQ(pool.InUse(), 30);
  EXPECT_EQ(pool.GetNextAvailableSource(), 0);
  EXPECT_EQ(pool.InUse(), 30);
  pool.ReleaseSource(0);
  EXPECT_EQ(pool.InUse(), 29);
  pool.GetNextAvailableSource();
  EXPECT_EQ(pool.InUse(), 30);
  // A second call must not reset the pool, or sources still in use would be handed out again.
  pool.GenerateSources();
  EXPECT_EQ(pool.InUse(), 30) << "entries already there stay";
  pool.DestroySources();
  EXPECT_EQ(pool.Count(), 0);
  EXPECT_EQ(g_OpenAlSourcesPool.Count(), 0) << "the global pool starts empty";
}

TEST(SoundPrint, DebugFileAndStandardOutput) {
  kvtest::EngineGlobals globals;
  const std::string dir = kvtest::MakeTempDir("kvsoundprint");
  platform_SetDataDir(dir.c_str());
  FS_Print("first %d", 1);
  FS_Print("second %s", "line");
  std::ifstream in(dir + "/kalvero3.dbg");
  std::stringstream all;
  // The file is read while the process still runs, so FS_Print() must have written its lines out
  // by then; the second call appends and both add the newline.
  all << in.rdbuf();
  EXPECT_EQ(all.str(), "first 1\nsecond line\n");
  testing::internal::CaptureStdout();
  S_Print("value=%d", 42);
  EXPECT_EQ(testing::internal::GetCapturedStdout(), "value=42\n");
}

}  // namespace
