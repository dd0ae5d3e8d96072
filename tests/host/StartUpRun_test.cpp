// The play command's headless run through the start-up states: the logo, the front-end
// loader's screen with its bar growing, and the state it ends in.
#include <gtest/gtest.h>
#include <png.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/HostProcess.h"
#include "support/TestDirs.h"

namespace {

using kvtest::HostResult;
using kvtest::RunHost;

// RGB rows of an 8-bit PNG, or empty.
struct Shot {
  int w = 0, h = 0;
  std::vector<uint8_t> rgb;
  uint32_t At(int x, int y) const {
    const uint8_t* p = &rgb[(static_cast<size_t>(y) * w + x) * 3];
    return static_cast<uint32_t>(p[0]) << 16 | p[1] << 8 | p[2];
  }
};

Shot ReadShot(const std::string& path) {
  Shot s;
  FILE* f = fopen(path.c_str(), "rb");
  if (!f) return s;
  png_structp png = png_create_read_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png ? png_create_info_struct(png) : nullptr;
  if (png && info && !setjmp(png_jmpbuf(png))) {
    png_init_io(png, f);
    png_read_info(png, info);
    if (png_get_color_type(png, info) == PNG_COLOR_TYPE_RGB && png_get_bit_depth(png, info) == 8) {
      s.w = static_cast<int>(png_get_image_width(png, info));
      s.h = static_cast<int>(png_get_image_height(png, info));
      s.rgb.resize(static_cast<size_t>(s.w) * s.h * 3);
      std::vector<png_bytep> rows(static_cast<size_t>(s.h));
      for (int y = 0; y < s.h; ++y) rows[static_cast<size_t>(y)] = &s.rgb[static_cast<size_t>(y) * s.w * 3];
      png_read_image(png, rows.data());
    }
  }
  png_destroy_read_struct(&png, &info, nullptr);
  fclose(f);
  return s;
}

bool Orange(uint32_t c) { return (c >> 16) > 200 && (c >> 8 & 255) > 90 && (c >> 8 & 255) < 200 && (c & 255) < 90; }

// Orange pixels along the bar's middle row, from its left end.
int BarFill(const Shot& s) {
  int n = 0;
  for (int x = 854 / 4; x < 854; ++x) n += Orange(s.At(x, 416));
  return n;
}

std::string Shots(const std::string& dir, int frame) {
  char name[32];
  std::snprintf(name, sizeof name, "/frame_%05d.png", frame);
  return dir + name;
}

TEST(StartUpRun, PlayRunShowsTheLogoThenTheLoaderAndEndsOnTheTitleScreen) {
  std::string dir = kvtest::MakeTempDir("startup");
  std::string content = kvtest::MakeDemoContent(dir);
  ASSERT_FALSE(content.empty()) << "kvcontent failed";
  HostResult r = RunHost("--headless --content '" + content + "' --data '" + dir + "/data' --out '" + dir +
                         "/shots' --frames 140 --shots 50,106,118,134 --profile none");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("front-end loader done: the title screen"), std::string::npos) << r.output;
  EXPECT_NE(r.output.find("the engine logged 0 error lines and 0 assertions"), std::string::npos) << r.output;

  const Shot logo = ReadShot(Shots(dir + "/shots", 50));
  ASSERT_EQ(logo.w, 854);
  EXPECT_EQ(logo.At(5, 5), 0u);
  EXPECT_EQ(logo.At(848, 474), 0u);
  EXPECT_NE(logo.At(448, 197), 0u) << "the logo at the centre";

  const Shot early = ReadShot(Shots(dir + "/shots", 106)), late = ReadShot(Shots(dir + "/shots", 118));
  ASSERT_EQ(early.w, 854);
  ASSERT_EQ(late.w, 854);
  EXPECT_GT(BarFill(early), 20);
  EXPECT_GT(BarFill(late), BarFill(early) + 100) << "the bar grows with the steps";

  const Shot title = ReadShot(Shots(dir + "/shots", 134));
  ASSERT_EQ(title.w, 854);
  EXPECT_EQ(BarFill(title), 0) << "the loader is gone";
}

TEST(StartUpRun, UnsupportedPhoneLanguageEndsOnTheLanguageChoice) {
  std::string dir = kvtest::MakeTempDir("startup");
  std::string content = kvtest::MakeDemoContent(dir);
  ASSERT_FALSE(content.empty()) << "kvcontent failed";
  HostResult r = RunHost("--headless --content '" + content + "' --data '" + dir + "/data' --frames 140 "
                         "--language -1 --profile none");
  ASSERT_EQ(r.status, 0) << r.output;
  EXPECT_NE(r.output.find("front-end loader done: the language choice"), std::string::npos) << r.output;
  FILE* saved = fopen((dir + "/data/data.sav").c_str(), "rb");
  EXPECT_EQ(saved, nullptr) << "no profile is written before a language is chosen";
  if (saved) fclose(saved);
}

}  // namespace
