/*
 * Checks the filter's curve, a blend of three presets chosen by m_param and read linearly between
 * sample points, then its answer of -1 with a logged assert outside 0 to 1, and last the values a
 * new effects object holds.
 */
#include "Lib3D/ImageFilter.h"

#include <gtest/gtest.h>

#include <cstring>

#include "support/LogCapture.h"

TEST(ImageFilter, BlendsThreePresetsAndInterpolatesBetweenPoints) {
  EXPECT_FLOAT_EQ(orsas_awesome_interpolation_function_is_awesome(2.0f, 6.0f, 0.25f), 3.0f);
  // With three values the middle one sits at 0.5, so 0.25 is halfway from 0 to 4.
  EXPECT_FLOAT_EQ(orsas_awesome_interpolation_function_is_awesome(0.0f, 4.0f, 8.0f, 0.25f), 2.0f);
  EXPECT_FLOAT_EQ(orsas_awesome_interpolation_function_is_awesome(0.0f, 4.0f, 8.0f, 0.5f), 4.0f);
  EXPECT_FLOAT_EQ(orsas_awesome_interpolation_function_is_awesome(0.0f, 4.0f, 8.0f, 0.75f), 6.0f);

  CImageFilter f;
  EXPECT_FLOAT_EQ(f.UpdateV(0.3f), 0.3f);  // identity until set
  for (int i = 0; i < CImageFilter::kPoints; ++i) {
    f.m_presets[0][i] = 0.0f;
    f.m_presets[1][i] = 1.0f;
    f.m_presets[2][i] = 2.0f * i;
  }
  f.m_param = 1.0f;  // all of the third preset
  EXPECT_FLOAT_EQ(f.UpdateV(0.375f), 3.0f);  // halfway between points 1 (2) and 2 (4)
  // The top of the range lands exactly on the last point, 2 * 4 = 8.
  EXPECT_FLOAT_EQ(f.UpdateV(1.0f), 8.0f);

  kvtest::LogCapture log;
  EXPECT_EQ(f.UpdateV(1.5f), -1.0f);
  EXPECT_EQ(f.UpdateV(-0.1f), -1.0f);
  EXPECT_EQ(log.Count("ASSERT", "UpdateV"), 2);
}

TEST(ImageFilter, EffectsObjectStartsWithItsDefaults) {
  LibEffects e;
  EXPECT_STREQ(e.m_settings.name, "noname");
  EXPECT_EQ(e.m_settings.scale, 1.0f);
  EXPECT_EQ(e.m_flags, 0);
  EXPECT_EQ(e.GetRenderTarget(), nullptr);
}
