/*
 * Puts a Game on shared demo content and a fake sound host, then drives it frame by frame. Start
 * comes first, because the Game and host exist only after it and many helpers do nothing or return
 * an empty result without them. Input is queued or passed to the Game, Frames moves the virtual
 * clock and runs the Game's timer callback, and the effects are read from the host's recorded
 * calls or the framebuffer.
 */
#include "support/MenuHarness.h"

#include <platform/Platform.h>

#include <cstdio>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "GameStates/CTouchScreen.h"
#include "GameStates/GamePad.h"
#include "GameStates/RectEntry.h"
#include "IO/File_CNT.h"
#include "Lib3D/StringManager.h"
#include "Sound/SoundManager.h"
#include "Sprite.h"
#include "SpriteManager.h"
#include "support/CareerTables.h"
#include "support/DemoContent.h"
#include "support/DemoGame.h"
#include "support/GLFixture.h"
#include "support/TestDirs.h"

namespace kvtest {

namespace {

// The value of Android's KEYCODE_BACK.
constexpr int kBackKeyCode = 4;
// Fonts and sheets the menus draw with.
constexpr int kSprites[] = {0, 13, 21, 57, 59, 62, 63, 65, 66, 67, 69};

// The demo content, built once for the whole test process.
const std::string& SharedContent(bool& ok) {
  static std::string dir;
  // -1 means not tried, 0 failed, 1 built. A failure is remembered too, so later harnesses fail at
  // once instead of building again.
  static int built = -1;
  if (built < 0) {
    dir = MakeTempDir("kvmenu");
    built = HaveContentTool() && BuildDemoContent(dir) == 0 ? 1 : 0;
  }
  ok = built == 1;
  return dir;
}

// Distinct identities for the fingers.
void* Finger(int i) {
  // Only the addresses matter, as touch ids. The mask wraps the index, so finger 5 is the same
  // finger as 1.
  static char fingers[4];
  return &fingers[i & 3];
}

}  // namespace

MenuHarness::MenuHarness() = default;

MenuHarness::~MenuHarness() {
  // The screens go while the Game and the host still exist; the Game then goes before the host,
  // which its teardown may still call.
  if (Game* g = game()) g->ClearStateStack(false);
  m_demo.reset();
  m_host.reset();
}

Game* MenuHarness::game() const { return m_demo ? m_demo->game() : nullptr; }

::testing::AssertionResult MenuHarness::Start(bool demoTables) {
  bool ok = false;
  const std::string& dir = SharedContent(ok);
  if (!ok) return ::testing::AssertionFailure() << "the demo content cannot be built: " << ContentTool();
  m_host = std::make_unique<SoundHostFake>(true);
  // Every sound is loaded at once, by its instance number.
  m_host->answer = [](int, int instance, bool) { return instance < 0 ? 0 : instance; };
  m_demo = std::make_unique<DemoGame>();
  ::testing::AssertionResult started = m_demo->StartOn(dir, true);
  if (!started) return started;
  Game* g = game();
  if (g->InitStrings() != 0) return ::testing::AssertionFailure() << "the strings do not load";
  if (demoTables && g->InitGame() != 0) return ::testing::AssertionFailure() << "the game's start failed";
  SpriteManager* sprites = CSingleton<SpriteManager>::GetInstance();
  // All sprites are marked first so that one refresh loads them together; the loop after it names
  // the one that is missing.
  for (int n : kSprites) sprites->SetSpriteNeeded(n, true, 0);
  if (sprites->Refresh_GeneralPackage(true) != 0) return ::testing::AssertionFailure() << "the sprites do not load";
  for (int n : kSprites)
    if (!sprites->GetSprite(n, 0)) return ::testing::AssertionFailure() << "sprite " << n << " missing";

  g->m_padManager = GamePadManager::GetInstance();
  g->m_soundManager = new SoundManager;
  g->m_soundManager->Package_Register(0);
  g->m_soundManager->init();
  // Every sound loaded, as the front-end loader loads the menu's.
  for (int id = 0; id < 187; ++id) g->m_soundManager->MarkSoundForLoading(id, true, true, 0);
  g->m_soundManager->loadNeededSounds();

  CGameSettings* profile = CSingleton<CGameSettings>::GetInstance();
  if (demoTables) {
    profile->Reset();
    profile->m_masterVolume = 100;
    m_host->Clear();
    return ::testing::AssertionSuccess();
  }
  // The career fixture in place of the demo's tables.
  delete[] g->m_scenes;
  delete[] g->m_cars;
  delete[] g->m_unlockTreeA;
  delete[] g->m_unlockTreeB;
  // The freed arrays are nulled before the fixture fills the tables, so no stale pointer is left
  // in the Game.
  g->m_scenes = nullptr;
  g->m_cars = nullptr;
  g->m_unlockTreeA = g->m_unlockTreeB = nullptr;
  FillCareerTables(g);
  // Needs the filled tables for the row count. Row 5 gets type 0, the motorbike, and the other
  // rows type 1.
  for (int row = 0; row < g->m_carCount; ++row) g->m_cars[row].carType = row == kBikeRow ? 0 : 1;
  profile->Reset();
  profile->m_masterVolume = 100;
  // Comes last, so that calls made during the start are not counted as the test's own.
  m_host->Clear();
  return ::testing::AssertionSuccess();
}

void MenuHarness::Push(gxGameState* screen) {
  if (!game()) return;
  // The screen gets its Game before the push, because its Create runs inside PushState.
  if (screen) screen->SetGame(game());
  game()->PushState(screen);
}

gxGameState* MenuHarness::Top() const { return game() ? game()->CurrentState() : nullptr; }

int MenuHarness::TopId() const {
  gxGameState* top = Top();
  if (!top) return -1;
  for (int id = 0; id < 128; ++id)
    if (top->isKindOf(id)) return id;
  return -1;
}

// The first argument is the event kind: 0 down, 1 up, 2 move, 3 pinch.
void MenuHarness::Press(int x, int y, int finger) { CTouchScreen::AddMouseEventToQueue(0, x, y, Finger(finger)); }
void MenuHarness::Move(int x, int y, int finger) { CTouchScreen::AddMouseEventToQueue(2, x, y, Finger(finger)); }
void MenuHarness::Release(int x, int y, int finger) { CTouchScreen::AddMouseEventToQueue(1, x, y, Finger(finger)); }

bool MenuHarness::TapRect(gxGameState* state, int id) {
  const RectEntry* r = state ? state->FindRect(id) : nullptr;
  if (!r || r->m_right < r->m_left) return false;
  Tap(static_cast<int>((r->m_left + r->m_right) / 2), static_cast<int>((r->m_top + r->m_bottom) / 2));
  return true;
}

void MenuHarness::Drag(int x0, int y0, int x1, int y1, int steps) {
  Press(x0, y0);
  // Each point is computed from the start, multiplying before dividing, so rounding does not add
  // up and the last move lands on the end. From 0 to 10 in 4 steps gives 2, 5, 7, 10. With 0 steps
  // there is only the press and release.
  for (int k = 1; k <= steps; ++k) Move(x0 + (x1 - x0) * k / steps, y0 + (y1 - y0) * k / steps);
  Release(x1, y1);
}

// The change in distance travels in the x argument.
void MenuHarness::Pinch(int amount) { CTouchScreen::AddMouseEventToQueue(3, amount, 0, Finger(0)); }

void MenuHarness::Back() {
  if (!game()) return;
  // The flag is false for the press and true for the release.
  game()->InputKeyBoard(kBackKeyCode, false);
  game()->InputKeyBoard(kBackKeyCode, true);
}

void MenuHarness::Frames(int n, int ms) {
  for (int i = 0; i < n && game(); ++i) {
    // The clock moves first, so the frame sees ms elapsed. The Game is looked up again before each
    // frame.
    platform_AdvanceClockBy(ms);
    game()->TimerCallback();
  }
}

void MenuHarness::AdvanceClock(int ms) { platform_AdvanceClockBy(ms); }

std::vector<int> MenuHarness::SoundsStarted() const {
  std::vector<int> out;
  if (m_host)
    for (const SoundCall& c : m_host->Calls())
      if (c.name == "playSound" || c.name == "playSoundBig") out.push_back(c.sound);
  return out;
}

std::vector<int> MenuHarness::SoundsStopped() const {
  std::vector<int> out;
  if (m_host)
    for (const SoundCall& c : m_host->Calls())
      if (c.name == "stopSound" || c.name == "stopSoundBig") out.push_back(c.sound);
  return out;
}

int MenuHarness::HostCount(const std::string& call) const { return m_host ? m_host->Count(call) : 0; }

void MenuHarness::ClearRecords() {
  if (m_host) m_host->Clear();
}

bool MenuHarness::SetPackStrings(int pack, const std::vector<std::u16string>& texts) {
  Game* g = game();
  if (!g || !g->m_stringManager || pack < 0 || pack >= StringManager::kPacksPerPackage) return false;
  // A pack as it stands in a strings file: count, end offsets, then the zero-ended texts.
  std::vector<uint8_t> bytes;
  // Writes the low 16 bits, low byte first, so the count and every end offset must fit in 16 bits.
  const auto put16 = [&bytes](unsigned v) {
    bytes.push_back(static_cast<uint8_t>(v & 0xFF));
    bytes.push_back(static_cast<uint8_t>(v >> 8 & 0xFF));
  };
  put16(static_cast<unsigned>(texts.size()));
  unsigned end = 0;
  for (const std::u16string& t : texts) {
    // Ends are in bytes from the start of the texts and include the two-byte terminator. For "Hi"
    // and "A" they are 6 and 10, and the final 10 is also the size given to Load.
    end += 2u * static_cast<unsigned>(t.size() + 1);
    put16(end);
  }
  for (const std::u16string& t : texts) {
    for (char16_t c : t) put16(c);
    put16(0);
  }
  // The pack goes in as an in-memory asset so that the engine's own file reader can open it. A
  // later call replaces it under the same name.
  m_demo->assets().Add("menu_harness_pack", bytes);
  LZMAFile* file = LZMAFile::Open("menu_harness_pack");
  const StringPack* packs = g->m_stringManager->GetPacks(0);
  if (!file || !packs) return false;
  StringPack& target = const_cast<StringPack&>(packs[pack]);
  // The old texts are dropped before loading, so a failed load does not bring them back.
  target.Unload();
  const int result = target.Load(file, end, StringPack::kModeLoad);
  LZMAFile::Close(file);
  return result == StringPack::kLoadOk;
}

std::vector<uint8_t> MenuHarness::Capture() const { return ReadScreen(); }

std::string MenuHarness::Save(const std::string& name) const { return SaveScreen(name); }

Sprite* MenuHarness::GeneralSprite(int n) { return CSingleton<SpriteManager>::GetInstance()->GetSprite(n, 0); }

void MenuHarness::FrameBox(int sprite, int frame, int box[4]) {
  // Zeroed first, so a missing sprite gives an empty box instead of leaving the caller's array
  // unset.
  box[0] = box[1] = box[2] = box[3] = 0;
  if (Sprite* s = GeneralSprite(sprite)) s->ComputeFrameRect(box, frame, 0, 0, 0, 0, 0);
}

}  // namespace kvtest
