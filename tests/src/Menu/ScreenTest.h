// A fixture for the tests of whole menu screens on the menu harness: a data folder of its
// own (so "data.sav" can be read back), a profile with its arrays in language 0, screens
// opened to their active phase, taps on their rectangles and the saved profile's bytes.
#pragma once
#include <gtest/gtest.h>
#include <platform/Platform.h>

#include <cstdio>
#include <string>
#include <sys/stat.h>
#include <vector>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "SpriteManager.h"
#include "Game.h"
#include "Lib3D/StringManager.h"
#include "Menu/GS_MainMenu.h"
#include "support/EngineGlobals.h"
#include "support/GLFixture.h"
#include "support/MenuHarness.h"
#include "support/TestDirs.h"

namespace menutest {

class ScreenTest : public kvtest::GLTest {
 protected:
  void SetUp() override {
    kvtest::GLTest::SetUp();
    ASSERT_TRUE(menu.Start(m_demoTables));
    // After the start, which puts the engine's globals back.
    m_dataDir = kvtest::MakeTempDir("kvscreens");
    platform_SetDataDir(m_dataDir.c_str());
    game = menu.game();
    // The sheets the front-end loader loads with the others: the in-race menus', the
    // credits' emblems, the award boxes.
    for (int n : {2, 8, 70}) CSingleton<SpriteManager>::GetInstance()->SetSpriteNeeded(n, true, 0);
    ASSERT_EQ(CSingleton<SpriteManager>::GetInstance()->Refresh_GeneralPackage(true), 0);
    // Saves write, as after the front-end loader's profile load.
    game->m_profileLoaded = 1;
    if (!Profile()->IsInitialised()) Profile()->Init();
    Profile()->SetLanguage(0);
    GS_MainMenu::m_rot_h_add = 0.0f;
  }
  void TearDown() override {
    if (game) game->ClearStateStack(false);
    kvtest::EngineGlobals::ResetProfile();
    kvtest::GLTest::TearDown();
  }

  // Pushes the screen and runs its intro until it is active.
  template <class T>
  T* Open(T* screen) {
    return menu.Open(screen);
  }

  static bool Centre(GS_MainMenu* s, int id, int& x, int& y) {
    const RectEntry* r = s ? s->FindRect(id) : nullptr;
    if (!r || r->m_right < r->m_left) return false;
    x = static_cast<int>((r->m_left + r->m_right) / 2);
    y = static_cast<int>((r->m_top + r->m_bottom) / 2);
    return true;
  }
  // A tap on the rectangle, then the frames for the release and the delayed action.
  void TapRect(GS_MainMenu* s, int id, int frames = 2) {
    ASSERT_TRUE(menu.TapRect(s, id)) << "rectangle " << id << " has no box";
    menu.Frames(frames);
  }
  // The rectangle id of the screen's list row with this string id (-1 none).
  static int RowRect(GS_MainMenu* s, int stringId) {
    for (int i = 0; i < s->m_listCount; ++i)
      if (s->m_listItems[i].stringId == stringId) return s->m_listItems[i].action;
    return -1;
  }
  // The rows' string ids of a menu screen.
  static std::vector<int> RowIds(GS_MainMenu* s) {
    std::vector<int> ids;
    for (int i = 0; i < s->m_listCount; ++i) ids.push_back(s->m_listItems[i].stringId);
    return ids;
  }
  // A tap on the row with this string id, then the frames for the release and the action.
  void TapRow(GS_MainMenu* s, int stringId, int frames = 2) {
    const int rect = RowRect(s, stringId);
    ASSERT_GE(rect, 0) << "no row " << stringId;
    TapRect(s, rect, frames);
  }
  static bool Disabled(GS_MainMenu* s, int id) {
    const RectEntry* r = s->FindRect(id);
    return !r || r->m_right < r->m_left;
  }

  std::string ProfilePath() const { return m_dataDir + "/data.sav"; }
  // The bytes of "data.sav" (empty when there is none).
  std::vector<uint8_t> SavedProfile() const {
    std::vector<uint8_t> bytes;
    if (FILE* f = std::fopen(ProfilePath().c_str(), "rb")) {
      int c;
      while ((c = std::fgetc(f)) != EOF) bytes.push_back(static_cast<uint8_t>(c));
      std::fclose(f);
    }
    return bytes;
  }
  // Modification time in nanoseconds, 0 without a file.
  long long SavedAt() const {
    struct stat st {};
    if (stat(ProfilePath().c_str(), &st) != 0) return 0;
    return static_cast<long long>(st.st_mtim.tv_sec) * 1000000000LL + st.st_mtim.tv_nsec;
  }
  void RemoveProfile() const { std::remove(ProfilePath().c_str()); }

  // The text of a string id in the current language, as UTF-8 for comparisons.
  static std::string Text(const unsigned short* s) {
    std::string out;
    for (; s && *s; ++s) {
      const unsigned c = *s;
      if (c < 0x80) {
        out += static_cast<char>(c);
      } else if (c < 0x800) {
        out += static_cast<char>(0xC0 | c >> 6);
        out += static_cast<char>(0x80 | (c & 0x3F));
      } else {
        out += static_cast<char>(0xE0 | c >> 12);
        out += static_cast<char>(0x80 | (c >> 6 & 0x3F));
        out += static_cast<char>(0x80 | (c & 0x3F));
      }
    }
    return out;
  }
  static std::string String(int id) { return Text(GetStringShort(id)); }

  kvtest::MenuHarness menu;
  Game* game = nullptr;
  std::string m_dataDir;
  // The Game keeps the demo's own tables (set by a derived fixture's constructor).
  bool m_demoTables = false;
};

}  // namespace menutest
