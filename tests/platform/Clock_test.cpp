/*
 * Checks the platform layer's clock, which can be switched from real to virtual time and stepped
 * by hand, and its data directory with the default behind it.
 */
#include <gtest/gtest.h>
#include <platform/Platform.h>

TEST(PlatformClock, VirtualClockAdvancesOnlyWhenAsked) {
  platform_SetVirtualClock(16, 5000);
  timeval tv{};
  platform_gettimeofday(&tv);
  EXPECT_EQ(tv.tv_sec, 5);
  EXPECT_EQ(tv.tv_usec, 0);
  platform_AdvanceFrameClock();
  platform_AdvanceClockBy(1234);
  platform_gettimeofday(&tv);
  EXPECT_EQ(tv.tv_sec * 1000 + tv.tv_usec / 1000, 5000 + 16 + 1234);
  // Two zeros hand the clock back to real time.
  platform_SetVirtualClock(0, 0);
  EXPECT_FALSE(platform_IsVirtualClock());
  platform_gettimeofday(&tv);
  EXPECT_GT(tv.tv_sec, 1000000000);
}

TEST(PlatformDataDir, SetAndDefault) {
  platform_SetDataDir("/tmp/kv-datadir-test/a/");
  EXPECT_STREQ(platform_GetDataDir(), "/tmp/kv-datadir-test/a");
  platform_SetDataDir(nullptr);
  EXPECT_NE(std::string(platform_GetDataDir()).find("kalvero5"), std::string::npos);
}
