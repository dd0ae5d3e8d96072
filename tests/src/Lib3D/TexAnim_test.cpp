#include <gtest/gtest.h>

#include "Lib3D/TexAnim.h"
#include "Lib3D/VideoPlayer.h"
#include "TexLibFixture.h"
#include "platform/Platform.h"
#include "support/LogCapture.h"

namespace {

class TexAnimTest : public kvtest::TexLibTest {
 protected:
  void SetUp() override {
    TexLibTest::SetUp();
    platform_SetVirtualClock(1, 5000000);
  }
  void TearDown() override {
    platform_SetVirtualClock(0, 0);
    TexLibTest::TearDown();
  }
  // Slot pointers of package 0.
  std::vector<Texture*> Pointers(int from, int count) {
    std::vector<Texture*> out;
    for (int s = from; s < from + count; ++s) out.push_back(SlotInfo(s).m_texture);
    return out;
  }
};

// The range moves one slot down per period, the first texture to the last slot.
TEST_F(TexAnimTest, RotatesOncePerWholePeriod) {
  ASSERT_EQ(Register(kvtest::PackageWithTextures(kvtest::SolidTextures({50, 100, 101, 102, 103, 200}))), 0);
  CTexAnim anim;
  anim.Clean();
  ASSERT_EQ(anim.AddAnim(100, 103, 500), 1);
  ASSERT_EQ(anim.AddAnim(200, 200, 10), 1);
  // Wanted and loaded by the animation itself.
  for (int s = 1; s <= 5; ++s) {
    EXPECT_EQ(SlotInfo(s).m_state, 1) << s;
    EXPECT_TRUE(texlib().IsOwnTexture(SlotInfo(s).m_texture)) << s;
  }
  EXPECT_EQ(SlotInfo(0).m_texture, nullptr);
  const std::vector<Texture*> t = Pointers(1, 4);
  Texture* single = SlotInfo(5).m_texture;

  platform_AdvanceClockBy(1600);
  anim.Update();
  EXPECT_EQ(Pointers(1, 4), (std::vector<Texture*>{t[3], t[0], t[1], t[2]}));
  EXPECT_EQ(anim.GetAnim(0).accum, 100);
  EXPECT_EQ(SlotInfo(5).m_texture, single);

  // Exactly one period gathered is not more than one: no turn yet.
  platform_AdvanceClockBy(400);
  anim.Update();
  EXPECT_EQ(anim.GetAnim(0).accum, 500);
  EXPECT_EQ(Pointers(1, 4), (std::vector<Texture*>{t[3], t[0], t[1], t[2]}));
  platform_AdvanceClockBy(1);
  anim.Update();
  EXPECT_EQ(Pointers(1, 4), t);
  EXPECT_EQ(anim.GetAnim(0).accum, 1);
}

// A long pause turns the range as many times as a step-by-step clock would, without
// millions of swaps; a clock set back gathers nothing.
TEST_F(TexAnimTest, LongPausesAndClocksSetBack) {
  ASSERT_EQ(Register(kvtest::PackageWithTextures(kvtest::SolidTextures({1, 2, 3}))), 0);
  CTexAnim anim;
  anim.Clean();
  ASSERT_EQ(anim.AddAnim(1, 3, 1), 1);
  const std::vector<Texture*> t = Pointers(0, 3);
  platform_AdvanceClockBy(1000000001);  // 1,000,000,000 turns: 1 mod 3
  anim.Update();
  EXPECT_EQ(Pointers(0, 3), (std::vector<Texture*>{t[1], t[2], t[0]}));
  EXPECT_EQ(anim.GetAnim(0).accum, 1);

  platform_SetVirtualClock(1, 4000000);
  anim.Update();
  EXPECT_EQ(anim.GetAnim(0).accum, 1);
  EXPECT_EQ(Pointers(0, 3), (std::vector<Texture*>{t[1], t[2], t[0]}));
}

TEST_F(TexAnimTest, FullTableAndPeriodsOfZeroOrLess) {
  ASSERT_EQ(Register(kvtest::PackageWithTextures(kvtest::SolidTextures({1, 2}))), 0);
  CTexAnim anim;
  anim.Clean();
  EXPECT_EQ(anim.AddAnim(1, 2, 0), 1);
  EXPECT_EQ(anim.AddAnim(1, 2, -40), 1);
  const std::vector<Texture*> t = Pointers(0, 2);
  platform_AdvanceClockBy(1000);
  anim.Update();  // would never end
  EXPECT_EQ(Pointers(0, 2), t);

  for (int i = 2; i < CTexAnim::kMaxAnims; ++i) ASSERT_EQ(anim.AddAnim(1, 2, 100), 1) << i;
  kvtest::LogCapture log;
  EXPECT_EQ(anim.AddAnim(1, 2, 100), 0);
  EXPECT_EQ(anim.GetCount(), CTexAnim::kMaxAnims);
  EXPECT_EQ(log.Count("CTexAnim", "refused"), 1);
  anim.Clean();
  EXPECT_EQ(anim.GetCount(), 0);
}

// A first id missing from the table makes a range from a failed lookup: the storage
// error; ids without a slot are passed over when turning.
TEST_F(TexAnimTest, FirstIdMissingFromTheTable) {
  ASSERT_EQ(Register(kvtest::PackageWithTextures(kvtest::SolidTextures({1, 2}))), 0);
  CTexAnim anim;
  anim.Clean();
  EXPECT_EQ(anim.AddAnim(0, 2, 100), 1);
  EXPECT_EQ(mErrorOnSDCard, 1);
  const std::vector<Texture*> t = Pointers(0, 2);
  ASSERT_TRUE(texlib().IsOwnTexture(t[0]) && texlib().IsOwnTexture(t[1]));
  platform_AdvanceClockBy(150);
  anim.Update();
  EXPECT_EQ(Pointers(0, 2), (std::vector<Texture*>{t[1], t[0]}));
}

class VideoPlayerTest : public TexAnimTest {};

TEST_F(VideoPlayerTest, FramesAdvanceEvery66Ms) {
  CVideoPlayer video;
  video.SetFrameCount(3);
  EXPECT_TRUE(video.IsDone());
  video.Update();
  EXPECT_EQ(video.GetCurrentFrame(), 0);

  video.Play(false);
  EXPECT_FALSE(video.IsDone());
  platform_AdvanceClockBy(66);
  video.Update();
  EXPECT_EQ(video.GetCurrentFrame(), 0);
  platform_AdvanceClockBy(1);
  video.Update();
  EXPECT_EQ(video.GetCurrentFrame(), 1);
  // The next frame started 66 ms after the first: 1 ms of it has passed.
  platform_AdvanceClockBy(66);
  video.Update();
  EXPECT_EQ(video.GetCurrentFrame(), 2);
  platform_AdvanceClockBy(67);
  video.Update();
  EXPECT_TRUE(video.IsDone());
  EXPECT_EQ(video.GetCurrentFrame(), 2);

  video.Play(true);
  EXPECT_EQ(video.GetCurrentFrame(), 0);
  for (int i = 0; i < 3; ++i) {
    platform_AdvanceClockBy(67);
    video.Update();
  }
  EXPECT_EQ(video.GetCurrentFrame(), 0);
  EXPECT_FALSE(video.IsDone());
  video.Rewind();
  EXPECT_TRUE(video.IsDone());
}

// Frame n is texture id n of the player's own tables, shown over the content window.
TEST_F(VideoPlayerTest, RenderShowsTheCurrentFrame) {
  ASSERT_EQ(Register(kvtest::PackageWithTextures({{0, kvtest::SolidStream(4, 4, 0xFF0000FF)},
                                                   {1, kvtest::SolidStream(4, 4, 0x0000FFFF)}})),
            0);
  CVideoPlayer video;
  video.Package_Register(0);
  video.SetTexFlags(0, 1, 0);
  video.SetTexFlags(1, 1, 0);
  ASSERT_EQ(video.RefreshRange(0, 2, 0, false), 0);
  video.SetFrameCount(2);
  video.SetContentWindow(100, 100, 50, 40);
  ASSERT_EQ(kvtest::LoadTestShaders(lib()), 0);

  video.Play(false);
  glClearColor(0, 0, 0, 1);
  glClear(GL_COLOR_BUFFER_BIT);
  video.Render();
  std::vector<uint8_t> screen = kvtest::ReadScreen();
  EXPECT_EQ(kvtest::PixelAt(screen, 120, 120), 0xFF0000FFu);
  EXPECT_EQ(kvtest::PixelAt(screen, 99, 120), 0x000000FFu);
  EXPECT_EQ(kvtest::PixelAt(screen, 120, 140), 0x000000FFu);

  platform_AdvanceClockBy(67);
  video.Update();
  video.Render();
  screen = kvtest::ReadScreen();
  EXPECT_EQ(kvtest::PixelAt(screen, 149, 139), 0x0000FFFFu);
}

}  // namespace
