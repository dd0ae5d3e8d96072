// Screenshots of the race interface on the demo content: the HUD, an event box with its
// money, the countdown and the end-of-race trophy.
#include "HudFixture.h"

namespace {

using kvtest::HudTest;

class HudPixels : public HudTest {};

TEST_F(HudPixels, Draft) {
  car->m_crimeLevel = 3;
  car->m_speed = 180;
  car->m_engineRevs = 6500;
  car->m_gear = 4;
  car->m_nitro = 70;
  car->m_lapsDone = 1;
  game->m_eventMessagePhase = 1;
  game->m_eventMessageType = 9;
  game->m_eventMessageValue = 1000;
  for (int i = 0; i < 12; ++i) Hud();
  kvtest::SaveScreen("hud_draft");
}

}  // namespace
