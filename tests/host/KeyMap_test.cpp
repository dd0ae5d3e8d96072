// A window's keys as the race reads them: each desktop key the window forwards becomes the
// phone key whose pad bit the in-race state holds (the d-pad steers, accelerates and
// brakes; its centre is the nitro), and the menu and back keys the game turns into a pause.
#include <SDL.h>
#include <gtest/gtest.h>

#include "Game.h"
#include "GameStates/GS_Run.h"
#include "KeyMap.h"

namespace {

struct KeyCase {
  SDL_Keycode key;
  int phoneKey;
  unsigned raceBit;
  const char* what;
};

TEST(KeyMap, TheWindowsKeysDriveTheRaceAsThePhonesDo) {
  constexpr unsigned kBack = 0x200000;  // the pad's back bit
  const KeyCase cases[] = {
      {SDLK_UP, 19, GS_Run::kKeyAccelerate, "up accelerates"},
      {SDLK_DOWN, 20, GS_Run::kKeyBrake, "down brakes"},
      {SDLK_LEFT, 21, GS_Run::kKeyLeft, "left steers left"},
      {SDLK_RIGHT, 22, GS_Run::kKeyRight, "right steers right"},
      {SDLK_RETURN, 23, GS_Run::kKeyNitro, "the d-pad's centre fires the nitro"},
      {SDLK_KP_ENTER, 23, GS_Run::kKeyNitro, "so does the keypad's enter"},
      {SDLK_d, 32, GS_Run::kKeyNitro, "and the phone keyboard's D"},
      {SDLK_e, 33, GS_Run::kKeyAccelerate, "E, S, F and X are a second d-pad"},
      {SDLK_x, 52, GS_Run::kKeyBrake, "X brakes"},
      {SDLK_s, 47, GS_Run::kKeyLeft, "S steers left"},
      {SDLK_f, 34, GS_Run::kKeyRight, "F steers right"},
      {SDLK_c, 31, GS_Run::kKeyCamera, "C steps the camera view"},
      {SDLK_ESCAPE, 4, kBack, "Escape is the back key, which pauses a race"},
      {SDLK_F1, 82, 0, "F1 is the menu key: the game pauses on it, no pad bit"},
      {SDLK_F12, 0, 0, "F12 is the host's screenshot, not the phone's"},
      {SDLK_TAB, 0, 0, "a key the phone has not"},
  };
  for (const KeyCase& c : cases) {
    const int phone = host::AndroidKeyForSdl(c.key);
    EXPECT_EQ(phone, c.phoneKey) << c.what;
    EXPECT_EQ(Game::GetKeyMask(phone), c.raceBit) << c.what;
  }
}

}  // namespace
