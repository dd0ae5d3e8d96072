// What the front end's screens put on the screen, on the demo content: the title with and
// without its prompt, the main menu with its car view, the career hub's money and level, and
// the location choice with medals, a locked event and the tip. Each saves a screenshot.
#include "FrontEndFixture.h"
#include "Menu/GS_CareerMenu.h"
#include "Menu/GS_SelectLocationMenu.h"
#include "Menu/GS_Splash.h"
#include "SpriteManager.h"
#include "support/PixelRows.h"

namespace {

using frontend::FrontEndTest;

int R(uint32_t p) { return static_cast<int>(p >> 24 & 255); }
int G(uint32_t p) { return static_cast<int>(p >> 16 & 255); }
int B(uint32_t p) { return static_cast<int>(p >> 8 & 255); }

template <class Pred>
int Count(const std::vector<uint8_t>& s, int x0, int x1, int y0, int y1, Pred pred) {
  int n = 0;
  for (int y = y0; y < y1; ++y)
    for (int x = x0; x < x1; ++x) n += pred(kvtest::PixelAt(s, x, y)) ? 1 : 0;
  return n;
}

bool Gold(uint32_t p) { return R(p) > 235 && G(p) > 185 && G(p) < 215 && B(p) > 35 && B(p) < 85; }
bool Orange(uint32_t p) { return R(p) > 235 && G(p) > 110 && G(p) < 160 && B(p) < 40; }
// The first car's red paint (not the set's orange strip and rim).
bool Paint(uint32_t p) { return R(p) > 90 && R(p) > 2 * G(p) && R(p) > 2 * B(p); }
bool Dark(uint32_t p) { return R(p) < 80 && G(p) < 80 && B(p) < 80; }

class FrontEndPixels : public FrontEndTest {};

TEST_F(FrontEndPixels, TheTitleWithAndWithoutItsPrompt) {
  menu.Push(new GS_Splash);
  game->m_frameCount = 15;  // drawn as frame 16: the prompt on
  menu.Frames(1);
  const std::vector<uint8_t> on = menu.Capture();
  menu.Save("title_prompt");
  game->m_frameCount = 24;  // frame 25: off
  menu.Frames(1);
  const std::vector<uint8_t> off = menu.Capture();
  menu.Save("title_no_prompt");
  // The picture: an evening sky at the top, the road's asphalt in the lower middle.
  const uint32_t sky = kvtest::PixelAt(on, 20, 10);
  EXPECT_LT(R(sky), 60);
  EXPECT_GT(B(sky), R(sky));
  const int promptOn = kvtest::LightRows(on, 300, 554, 428, 452);
  const int promptOff = kvtest::LightRows(off, 300, 554, 428, 452);
  EXPECT_GT(promptOn, promptOff + 4) << "the prompt's lines of text";
  EXPECT_GT(kvtest::LightRows(off, 300, 554, 462, 478), 4) << "the line under it stays";
}

TEST_F(FrontEndPixels, TheMainMenuWithItsCarViewTabsAndRaceButton) {
  game->LoadGarage();
  Open(new GS_MainMenu);
  menu.Frames(2);
  const std::vector<uint8_t> s = menu.Capture();
  menu.Save("main_menu");
  EXPECT_GT(Count(s, 0, 738, 38, 410, Paint), 5000) << "the player's car in the view";
  EXPECT_GT(Count(s, 0, 300, 0, 38, Dark), 150) << "the title's outlined letters over the top strip";
  EXPECT_GT(Count(s, 229, 509, 420, 460, Orange), 2000) << "the race button centred on x 369";
  EXPECT_GT(kvtest::LightRows(s, 300, 440, 430, 452), 4) << "its label";
  EXPECT_GT(kvtest::LightRows(s, 730, 850, 60, 90), 4) << "the garage tab's label";
  EXPECT_GT(kvtest::LightRows(s, 10, 60, 430, 470), 4) << "the information arrow";
}

TEST_F(FrontEndPixels, TheCareerHubWithMoneyAndLevel) {
  profile->m_money = 125500;
  profile->m_totalPoints = 4500;
  game->LoadGarage();
  game->RefreshLoadedCar(0);  // as the main menu below left it
  menu.Push(new GS_MainMenu);
  Open(new GS_CareerMenu(false));
  menu.Frames(2);
  const std::vector<uint8_t> s = menu.Capture();
  menu.Save("career_hub");
  EXPECT_GT(kvtest::LightRows(s, 5, 200, 440, 472), 6) << "the money at the bottom left";
  EXPECT_GT(kvtest::LightRows(s, 520, 714, 440, 472), 6) << "the level at the bottom right";
  EXPECT_GT(Count(s, 229, 509, 420, 460, Orange), 2000) << "the race button";
}

TEST_F(FrontEndPixels, TheLocationChoiceWithMedalsALockAndTheTip) {
  SpriteManager* sprites = CSingleton<SpriteManager>::GetInstance();
  for (int n : {26, 27}) sprites->SetSpriteNeeded(n, true, 0);
  ASSERT_EQ(sprites->Refresh_GeneralPackage(true), 0);
  for (int c = 0; c < game->m_cityCount; ++c) {
    game->m_scenes[c].pictureSprite = 27;
    game->m_scenes[c].locationMenuIndex = c;
    game->m_scenes[c].nameStringId = 1300 + c;
  }
  OpenOnly({{0, 0}, {0, 1}, {0, 2}, {1, 0}});
  profile->SetEventWon(0, 0);
  profile->SetEventWon(0, 1);
  profile->m_bestRank[0] = 1;
  profile->m_bestRank[1] = 2;
  profile->m_bestRank[2] = 5;
  game->m_sceneNumber = 1;
  menu.Push(new GS_CareerMenu(true));
  auto* screen = Open(new GS_SelectLocationMenu(0, 0, true, false, 1206, 1210, true));
  menu.Frames(2);
  const std::vector<uint8_t> s = menu.Capture();
  menu.Save("location_choice");
  EXPECT_EQ(screen->ChosenSlot(), 2);
  // Slot 0 (left, top) has the gold medal at its right edge; slot 2 (right, top) with its
  // fifth place has none.
  EXPECT_GT(Count(s, 160, 200, 190, 242, Gold), 100);
  EXPECT_EQ(Count(s, 654, 694, 190, 242, Gold), 0);
  // Slot 3 (right, bottom) shows the padlock's grey body inside its button.
  EXPECT_GT(Count(s, 700, 760, 290, 340, [](uint32_t p) { return R(p) > 120 && R(p) < 150 && B(p) > 155 && B(p) < 180; }), 30);
  EXPECT_GT(kvtest::LightRows(s, 100, 754, 352, 398), 8) << "the chosen event's tip";
  EXPECT_GT(kvtest::LightRows(s, 280, 574, 62, 92), 4) << "the city's name";
  EXPECT_GT(Count(s, 300, 554, 150, 330, Orange), 200) << "the map's route";
}

}  // namespace
