// The minimap on the 2D batch's draws (the GL recorder keeps each draw's vertices): style 0
// draws nothing, style 1 places the dots by scaling world positions from the picture's
// origin, style 2 turns the road around the player's car and hides dots near the box's
// edge; road pieces, their wrapping and clipping; Cohen-Sutherland by a table of lines.
#include <GLES/gl.h>
#include <gtest/gtest.h>
#include <platform/Platform.h>

#include <algorithm>

#include "CGameSettings.h"
#include "DemoRaceFixture.h"
#include "Physics/CMatrix44.h"
#include "Scene/CMiniMap.h"
#include "support/GLRecorder.h"

namespace {

struct Quad {
  int x0, y0, x1, y1;  // bounding box
  unsigned argb;
  bool textured;
  int w() const { return x1 - x0; }
  int cx2() const { return x0 + x1; }  // twice the centre
};
struct Line {
  int x0, y0, x1, y1;
  unsigned argb;
};

unsigned Argb(const std::vector<unsigned char>& rgba, size_t v) {
  if (rgba.size() < 4 * (v + 1)) return 0;
  return static_cast<unsigned>(rgba[4 * v + 3]) << 24 | rgba[4 * v] << 16 | rgba[4 * v + 1] << 8 | rgba[4 * v + 2];
}

// The batch's quads (two triangles of six vertices each) and lines, in drawing order.
void Decode(const kvtest::GLRecorder& rec, std::vector<Quad>& quads, std::vector<Line>& lines) {
  for (const kvtest::Drawn2D& d : rec.Drawn()) {
    const size_t n = d.xy.size() / 2;
    if (d.mode == GL_TRIANGLES) {
      for (size_t q = 0; q + 6 <= n; q += 6) {
        int x0 = 1 << 20, y0 = 1 << 20, x1 = -(1 << 20), y1 = -(1 << 20);
        for (size_t v = q; v < q + 6; ++v) {
          x0 = std::min<int>(x0, d.xy[2 * v]), x1 = std::max<int>(x1, d.xy[2 * v]);
          y0 = std::min<int>(y0, d.xy[2 * v + 1]), y1 = std::max<int>(y1, d.xy[2 * v + 1]);
        }
        quads.push_back({x0, y0, x1, y1, Argb(d.rgba, q), d.textured});
      }
    } else if (d.mode == GL_LINES) {
      for (size_t l = 0; l + 2 <= n; l += 2)
        lines.push_back({d.xy[2 * l], d.xy[2 * l + 1], d.xy[2 * l + 2], d.xy[2 * l + 3], Argb(d.rgba, l)});
    }
  }
}

class MiniMapTest : public kvtest::DemoLevelTest {
 protected:
  void SetUp() override {
    kvtest::DemoLevelTest::SetUp();
    if (HasFatalFailure()) return;
    ASSERT_NE(scene->m_miniMap, nullptr);
    map = scene->m_miniMap;
    player = PlaceCar(0, 5);
    other = PlaceCar(1, 5);
  }
  // Renders one minimap frame in style s: the draws and the dots by size (frame 10 is 7
  // pixels wide, frame 11 9).
  void Render(int style) {
    CMiniMap::m_MinimapStyle = style;
    CCar* list[2] = {player, other};
    g_pLib3D->BeginRendering();  // the frame's own scissor switch is not the minimap's
    g_pLib3D->Begin2DRendering();
    kvtest::GLRecorder rec;
    map->Render(player, list, 2);
    g_pLib3D->Flush2D();
    g_pLib3D->End2DRendering();
    quads.clear();
    lines.clear();
    Decode(rec, quads, lines);
    scissorCalls = rec.Count("glScissor");
    scissorOn = scissorOff = 0;
    for (const kvtest::GLCall& c : rec.Calls("glEnable")) scissorOn += c.args[0] == GL_SCISSOR_TEST;
    for (const kvtest::GLCall& c : rec.Calls("glDisable")) scissorOff += c.args[0] == GL_SCISSOR_TEST;
    g_pLib3D->EndRendering();
  }
  std::vector<Quad> Dots(int width) const {
    std::vector<Quad> out;
    for (const Quad& q : quads)
      if (q.textured && q.w() == width) out.push_back(q);
    return out;
  }

  CMiniMap* map = nullptr;
  CCar* player = nullptr;
  CCar* other = nullptr;
  std::vector<Quad> quads;
  std::vector<Line> lines;
  int scissorCalls = 0, scissorOn = 0, scissorOff = 0;
};

TEST_F(MiniMapTest, StyleZeroDrawsNothingAndLeavesTheScissorAlone) {
  Render(0);
  EXPECT_TRUE(quads.empty());
  EXPECT_TRUE(lines.empty());
  EXPECT_EQ(scissorCalls, 0);
  EXPECT_EQ(scissorOn, 0);
  EXPECT_EQ(scissorOff, 0);
}

TEST_F(MiniMapTest, StyleOneScalesWorldPositionsFromThePicturesOrigin) {
  player->m_pos = Vector4s(0, 0, 0);
  other->m_pos = Vector4s(10000, 0, 0);
  Render(1);
  const std::vector<Quad> cars = Dots(7), players = Dots(9);
  ASSERT_EQ(cars.size(), 2u) << "the listed player's car gets a car dot too";
  ASSERT_EQ(players.size(), 1u);
  EXPECT_EQ(cars[0].cx2(), players[0].cx2()) << "the player at the origin";
  EXPECT_EQ(cars[1].cx2(), players[0].cx2() - 2 * 15) << "x 10,000 is 15 pixels left";
  EXPECT_EQ(cars[1].y0 + cars[1].y1, players[0].y0 + players[0].y1);
  // The picture is drawn first, at (5, 155).
  ASSERT_FALSE(quads.empty());
  EXPECT_TRUE(quads[0].textured);
  EXPECT_EQ(quads[0].x0, 5);
  EXPECT_EQ(quads[0].y0, 155);
  // A disabled car has no dot.
  other->m_flags |= CarFlag::kDisabled;
  Render(1);
  EXPECT_EQ(Dots(7).size(), 1u);
}

// With the player at the origin facing yaw 0 a car dx units across lands dx x 0.625 / 200
// pixels from the box's centre line.
TEST_F(MiniMapTest, StyleTwoHidesDotsAtThePlayerAndNearTheBoxEdge) {
  player->m_pos = Vector4s(0, 0, 0);
  player->SetRotation(Vector4s(0, 0, 0));
  struct Case {
    int dx, dz;
    bool dot;
    int x, y;  // the dot's centre when drawn
  };
  const Case cases[] = {
      {0, 0, false, 0, 0},               // at the player: no dot
      {100, 0, false, 0, 0},             // still within the player's pixel
      {-43 * 320, 0, true, 15 + 7, 220}, // 7 pixels inside the left edge
      {-45 * 320, 0, false, 0, 0},       // 5 pixels inside
      {0, -60 * 320, true, 65, 160},     // ahead, up the box
      {0, -70 * 320, false, 0, 0},       // past the top margin
  };
  for (const Case& c : cases) {
    other->m_pos = Vector4s(c.dx, 0, c.dz);
    Render(2);
    const std::vector<Quad> dots = Dots(7);
    ASSERT_EQ(dots.size(), c.dot ? 1u : 0u) << c.dx << " " << c.dz;
    if (c.dot) {
      EXPECT_EQ(dots[0].cx2(), 2 * c.x + 1) << c.dx;
      EXPECT_EQ(dots[0].y0 + dots[0].y1, 2 * c.y + 1) << c.dz;
    }
    const std::vector<Quad> self = Dots(9);
    ASSERT_EQ(self.size(), 1u);
    EXPECT_EQ(self[0].cx2(), 2 * 65 + 1) << "the player three quarters down the box";
    EXPECT_EQ(self[0].y0 + self[0].y1, 2 * 220 + 1);
  }
  // The box, the scissor on and back off, and the clip of the whole screen at the end.
  ASSERT_FALSE(quads.empty());
  EXPECT_EQ(quads[0].x0, 15);
  EXPECT_EQ(quads[0].w(), 100);
  EXPECT_EQ(quads[0].argb, 0x44000000u);
  EXPECT_EQ(scissorOn, 1);
  EXPECT_EQ(scissorOff, 1);
  int x, y, w, h;
  g_pLib3D->GetClip(&x, &y, &w, &h);
  EXPECT_EQ(w, 854);
  EXPECT_EQ(h, 480);
}

// A road piece on the start line, one whose right side leaves the box, one wholly outside,
// and sections past the road's count, on a road of two hand-made sections.
TEST_F(MiniMapTest, RoadPiecesClipWrapAndMarkTheStart) {
  RoadStruct road;
  road.m_sections = new RoadSection[2];
  road.m_sectionCount = road.m_mainSectionCount = 2;
  auto side = [&](int s, int left, int right, int z) {
    road.m_sections[s].m_points[1] = Vector4s(left, 0, z);
    road.m_sections[s].m_points[7] = Vector4s(right, 0, z);
  };
  CMiniMap m;
  m.Init(&road, 0, -1, 2);  // no scene record: no picture
  CMatrix44 identity;
  const Vector4s centre(0, 0, 0);
  auto piece = [&](int section) {
    kvtest::GLRecorder rec;
    g_pLib3D->BeginRendering();
    const bool drawn = m.DrawRoadSide(section, 1, centre, identity);
    g_pLib3D->Flush2D();
    quads.clear();
    lines.clear();
    Decode(rec, quads, lines);
    g_pLib3D->EndRendering();
    return drawn;
  };
  // Both sides inside: two grey lines, the white road and the start marker on section 0.
  side(0, -2000, 2000, 0);
  side(1, -2000, 2000, -4000);
  EXPECT_TRUE(piece(0));
  ASSERT_EQ(lines.size(), 2u);
  EXPECT_EQ(lines[0].argb, 0xFF888888u);
  ASSERT_EQ(quads.size(), 2u);
  EXPECT_EQ(quads[0].argb, 0xFFFFFFFFu);
  EXPECT_EQ(quads[1].argb, 0xFF0000FFu);
  EXPECT_EQ(quads[1].x0, 15 + 45 + 2000 / 200);
  EXPECT_EQ(quads[1].y0, 145 + 75);
  EXPECT_EQ(quads[1].w(), 13);
  // Section 1 is not the start: no marker; past the count it wraps onto the same road.
  EXPECT_TRUE(piece(1));
  const std::vector<Quad> one = quads;
  EXPECT_EQ(one.size(), 1u);
  for (int wrapped : {3, 2 * 1000 + 1, -1, -7}) {
    EXPECT_TRUE(piece(wrapped)) << wrapped;
    ASSERT_EQ(quads.size(), one.size()) << wrapped;
    EXPECT_EQ(quads[0].x0, one[0].x0) << wrapped;
  }
  // The right side out of the box: no line for it, the road between still filled.
  side(0, -2000, 40000, 0);
  side(1, -2000, 40000, -4000);
  EXPECT_TRUE(piece(1));
  EXPECT_EQ(lines.size(), 1u);
  EXPECT_EQ(quads.size(), 1u);
  // Both out: nothing at all.
  side(0, 30000, 40000, 0);
  side(1, 30000, 40000, -4000);
  EXPECT_FALSE(piece(1));
  EXPECT_TRUE(lines.empty());
  EXPECT_TRUE(quads.empty());
  road.Free();
}

TEST(MiniMapClip, CohenSutherlandByATableOfLines) {
  const Vector2s lo(0, 0), hi(99, 99);
  struct Code {
    int x, y, code;
  };
  const Code codes[] = {{50, 50, 0}, {50, 100, 1}, {50, -1, 2}, {100, 50, 4}, {-1, 50, 8}, {100, 100, 5}, {-5, -5, 10}, {99, 0, 0}};
  for (const Code& c : codes) EXPECT_EQ(ComputeOutCode(Vector2s(c.x, c.y), lo, hi), c.code) << c.x << "," << c.y;
  struct Case {
    Vector2s a, b;
    bool accepted;
    Vector2s wantA, wantB;
  };
  const Case cases[] = {
      {{10, 10}, {90, 90}, true, {10, 10}, {90, 90}},          // inside
      {{-20, 10}, {-5, 90}, false, {}, {}},                    // all left
      {{50, 50}, {150, 50}, true, {50, 50}, {99, 50}},         // through the right edge
      {{10, -20}, {10, 20}, true, {10, 0}, {10, 20}},          // through the top
      {{-50, 50}, {150, 50}, true, {0, 50}, {99, 50}},         // across
      {{-10, 50}, {50, -10}, true, {0, 40}, {40, 0}},          // across a corner
      {{-10, 5}, {5, -10}, false, {}, {}},                     // past the corner, outside
      {{20, 120}, {80, 130}, false, {}, {}},                   // all below
  };
  CMiniMap m;
  for (const Case& c : cases) {
    Vector2s a = c.a, b = c.b;
    EXPECT_EQ(m.ClipLine(a, b, lo, hi), c.accepted) << c.a.x << "," << c.a.y << " " << c.b.x << "," << c.b.y;
    if (!c.accepted) continue;
    EXPECT_EQ(a, c.wantA) << a.x << "," << a.y;
    EXPECT_EQ(b, c.wantB) << b.x << "," << b.y;
  }
}

TEST(MiniMapState, ConstructionDefaults) {
  CMiniMap m;
  EXPECT_EQ(CMiniMap::m_MinimapStyle, 1);
  EXPECT_EQ(m.GetPlayerCarDotColor(), 0x07E0);
  m.SetPlayerCarDotColor(0x1234);
  EXPECT_EQ(m.GetPlayerCarDotColor(), 0x1234);
  EXPECT_EQ(m.m_dotColors[7], 0x0F00);
  EXPECT_EQ(m.m_road, nullptr);
}

}  // namespace

namespace {

// The demo's saved profiles: a new career shows the map picture, the career in progress
// the road outline; the level's minimap takes the style of the profile loaded.
class MiniMapProfiles : public kvtest::DemoRaceTest {};

TEST_F(MiniMapProfiles, TheDemoProfilesChooseTheStyle) {
  struct Case {
    const char* folder;
    int style, x, y;
  };
  const Case cases[] = {{"new_career", 1, 5, 155}, {"career", 2, 15, 145}};
  Profile()->Init();  // the tables a start-up makes before it loads the profile
  for (const Case& c : cases) {
    SCOPED_TRACE(c.folder);
    const std::string dir = kvtest::SharedDemoContent() + "/profiles/" + c.folder;
    platform_SetDataDir(dir.c_str());
    ASSERT_EQ(game->LoadData(false, false), 0);
    EXPECT_EQ(Profile()->GetMinimapStyle(), c.style);
    LoadLevel();
    ASSERT_NE(scene->m_miniMap, nullptr);
    EXPECT_EQ(CMiniMap::m_MinimapStyle, c.style);
    EXPECT_EQ(scene->m_miniMap->m_mapX, c.x);
    EXPECT_EQ(scene->m_miniMap->m_mapY, c.y);
    // The scene record names the city's picture, and it is loaded.
    EXPECT_EQ(scene->m_miniMap->m_mapSprite, 30);
    EXPECT_NE(CSingleton<SpriteManager>::GetInstance()->GetSprite(30, 0), nullptr);
  }
}

}  // namespace
