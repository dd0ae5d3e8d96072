// Central paths of the Game around the frame: leaving a race, the music countdown's
// conditions, the recorder's frame start, start-up steps 8 to 12 and the eased counter
// with the perspective it drives. The executable wraps the recorder's and the sound
// library's calls (tests/src/src.cmake) so that they are counted here and forwarded.
#include <gtest/gtest.h>
#include <platform/Platform.h>

#include <cmath>
#include <cstring>
#include <new>
#include <vector>

#include "CSingleton.h"
#include "Game.h"
#include "GameFixture.h"
#include "GameStates/GS_Run.h"
#include "GameStates/StartUp_States.h"
#include "Lib3D/Matrix.h"
#include "Packages/GamePackageMgr.h"
#include "Replay/RaceRecorder.h"
#include "Scene/Scene.h"
#include "Sound/SoundManager.h"
#include "SpriteManager.h"
#include "content/GeneralPackage.h"
#include "support/GLFixture.h"
#include "support/GeneralPackageAssets.h"
#include "support/MemoryAssets.h"

namespace {
// Totals gathered by the wrappers below. They are global because the wrappers are plain functions
// with no access to a fixture, so each test or table row has to reset them itself.
struct Wrapped {
  int stopAllSounds = 0;
  int recorderFrames = 0;
  std::vector<int> recorderInits;  // frames, clear, name != null
};
Wrapped g_wrapped;
}  // namespace

extern "C" {
// With the linker's wrap option, calls to the mangled symbol land in __wrap_ plus its name, and
// __real_ plus its name reaches the original. The mangled name starts with an underscore of its
// own, hence the double one. The object pointer is passed as the first argument, which is how a
// member function receives it under this ABI.
void __real__ZN16BaseSoundManager13stopAllSoundsEv(BaseSoundManager* manager);
void __wrap__ZN16BaseSoundManager13stopAllSoundsEv(BaseSoundManager* manager) {
  ++g_wrapped.stopAllSounds;
  __real__ZN16BaseSoundManager13stopAllSoundsEv(manager);
}
void __real__ZN12RaceRecorder9InitFrameEv(RaceRecorder* recorder);
void __wrap__ZN12RaceRecorder9InitFrameEv(RaceRecorder* recorder) {
  ++g_wrapped.recorderFrames;
  __real__ZN12RaceRecorder9InitFrameEv(recorder);
}
// The ending "Eib" plus "Pc" encodes the parameters int, bool and char*. If the signature of Init
// changes, its symbol changes too, and this name and the linker option must follow.
void __real__ZN12RaceRecorder4InitEibPc(RaceRecorder* recorder, int frames, bool clear, char* name);
void __wrap__ZN12RaceRecorder4InitEibPc(RaceRecorder* recorder, int frames, bool clear, char* name) {
  // The assignment replaces earlier values, so only the last Init call is kept: three numbers for
  // one call, not a growing list.
  g_wrapped.recorderInits = {frames, clear ? 1 : 0, name ? 1 : 0};
  __real__ZN12RaceRecorder4InitEibPc(recorder, frames, clear, name);
}
}

namespace {

using kvtest::CallLog;

class GameFrame : public kvtest::GameFrameTest {
 protected:
  void SetUp() override {
    GameFrameTest::SetUp();
    // Reset after the base set-up, so that calls made while the game is being built are not
    // counted.
    g_wrapped = Wrapped{};
  }
};

// Each row starts from the same two-state stack and checks that the old states leave in order,
// that one state of the right kind replaces them, and that the record and replay flags match the
// request.
TEST_F(GameFrame, QuitToMainMenuRestartsOrReturnsStoppingSoundsAndClearingTheRaceEnd) {
  struct Case {
    const char* what;
    bool restart, replay, stopSounds;
    int stops;       // stopAllSounds calls expected
    int topKind;     // the one state left
    int recording, replaying;
  };
  const Case cases[] = {
      {"back to the front end, sounds stopped", false, false, true, 1, STATE_LOAD_MAIN_MENU, 0, 0},
      {"back to the front end, sounds kept", false, false, false, 0, STATE_LOAD_MAIN_MENU, 0, 0},
      {"restart, recorded", true, false, true, 1, STATE_RUN, 1, 0},
      {"restart as a replay", true, true, false, 0, STATE_RUN, 0, 1},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    g_wrapped = Wrapped{};
    delete game->m_soundManager;
    // A new sound manager for each row keeps one row's sounds from reaching the next.
    game->m_soundManager = new SoundManager;
    Push("race", STATE_RUN);
    Push("end", STATE_END_RACE);
    // Drops the notes that the two pushes caused; the exact comparison below is about the quit
    // alone.
    log.clear();
    // Every byte is set beforehand, so a flag that the quit fails to clear shows up as 1.
    std::memset(game->m_raceFinishFlags, 1, sizeof game->m_raceFinishFlags);
    game->m_isReplay = 1;  // a replay was playing: it ends first
    game->m_isRecording = 0;

    game->quitToMainMenu(c.restart, c.replay, c.stopSounds);

    EXPECT_EQ(g_wrapped.stopAllSounds, c.stops);
    for (unsigned char flag : game->m_raceFinishFlags) EXPECT_EQ(flag, 0);
    // The race's states leave top first; the one each pop reveals is resumed before it goes.
    EXPECT_EQ(log, (CallLog{"end.release", "end.delete", "race.resume", "race.release", "race.delete"}));
    // m_stateTop is the index of the top state, so 0 means exactly one state is left.
    ASSERT_EQ(game->m_stateTop, 0);
    EXPECT_TRUE(game->CurrentState()->isKindOf(c.topKind));
    EXPECT_EQ(game->m_isRecording, c.recording);
    EXPECT_EQ(game->m_isReplay, c.replaying);
    game->ClearStateStack(false);
  }
}

// The condition is asked for directly, without running frames, so each row depends only on the
// stack, the current track and the hold flag. The pair of rows with the main menu at the bottom
// shows that it counts from below another screen, but not from below the movie.
TEST_F(GameFrame, MusicRestartsAfterTheCountdownOnlyOnTheMenusAndNotForTheRaceTracks) {
  struct Case {
    const char* what;
    std::vector<int> stack;  // kinds, bottom first
    int music;
    bool hold;
    bool resumes;
  };
  const Case cases[] = {
      {"title screen on top", {STATE_SPLASH}, 0, false, true},
      {"main menu on top", {STATE_MAIN_MENU}, 0, false, true},
      {"main menu under another screen", {STATE_MAIN_MENU, STATE_INGAME_MENU}, 0, false, true},
      {"no track is current", {STATE_SPLASH}, -1, false, true},
      {"a later menu track", {STATE_MAIN_MENU}, 3, false, true},
      {"held", {STATE_MAIN_MENU}, 0, true, false},
      {"track 1", {STATE_MAIN_MENU}, 1, false, false},
      {"track 2", {STATE_SPLASH}, 2, false, false},
      {"the movie on top of the main menu", {STATE_MAIN_MENU, STATE_TRAILER_MOVIE}, 0, false, false},
      {"a race", {STATE_RUN}, 0, false, false},
      {"no state", {}, 0, false, false},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    for (int kind : c.stack) Push("s", kind);
    game->m_crtMusic = c.music;
    game->m_musicHold = c.hold ? 1 : 0;
    EXPECT_EQ(game->MusicMayResume(), c.resumes);
    // Empties the stack, or this row's states would lie under the next row's and could satisfy the
    // condition for it.
    game->ClearStateStack(false);
  }
  game->m_musicHold = 0;
  game->m_crtMusic = 0;
}

TEST_F(GameFrame, TheMusicCountdownRunsOutOnItsFrameAndThenStays) {
  Push("menu", STATE_MAIN_MENU);
  game->ResumeAudio(false, 3);
  EXPECT_EQ(game->m_musicResumeCountdown, 3);
  // One frame takes one off: 3 becomes 2, 1, 0, and the fourth frame leaves it at 0 and does not
  // go below.
  for (int left : {2, 1, 0, 0}) {
    Frame(16);
    EXPECT_EQ(game->m_musicResumeCountdown, left);
  }
  game->ResumeAudio(true, -1);
  EXPECT_EQ(game->m_musicResumeCountdown, 4) << "a negative count is four frames";
}

TEST_F(GameFrame, InitFrameStartsARecorderFrameOnlyOnceTheIntroMarkHasRunOut) {
  game->InitFrame();
  EXPECT_EQ(g_wrapped.recorderFrames, 0) << "no scene";
  game->m_scene = new Scene;
  // The marks 5 and 1 are still running and give no recorder frame; 0 and -3 both count as run out
  // and give one each.
  for (int mark : {5, 1, 0, -3}) {
    SCOPED_TRACE(mark);
    g_wrapped.recorderFrames = 0;
    game->m_scene->m_startCountdown = mark;
    game->InitFrame();
    EXPECT_EQ(g_wrapped.recorderFrames, mark <= 0 ? 1 : 0);
  }
}

TEST(GameEasing, IncreaseNrClimbsOverItsFramesRestartsOnANewPairAndResets) {
  kvtest::EngineGlobals globals;
  Game game(const_cast<char*>("Droid"), 854, 480, 0, 0);
  std::vector<int> got;
  // The first call returns the start value and each later one adds a quarter of the way: 0, 25,
  // 50, 75, 100. The sixth call shows that the value stays at the target.
  for (int i = 0; i < 6; ++i) got.push_back(game.increaseNr(0, 100, 4));
  EXPECT_EQ(got, (std::vector<int>{0, 25, 50, 75, 100, 100}));
  // A new pair starts again from its own first value; truncated toward zero.
  got.clear();
  // The step is -20/3, so the exact values are 10, 3.33, -3.33 and -10. The third becomes -3;
  // rounding down would give -4.
  for (int i = 0; i < 4; ++i) got.push_back(game.increaseNr(10, -10, 3));
  EXPECT_EQ(got, (std::vector<int>{10, 3, -3, -10}));
  EXPECT_EQ(game.increaseNr(5, 7, 0), 7) << "no frames: the target at once";
  // The pair -1, -1 is a reset request and not a range: it answers 0 whatever the frame count and
  // leaves the three stored fields at -1.
  EXPECT_EQ(game.increaseNr(-1, -1, 9), 0);
  EXPECT_EQ(game.m_increaseNrFrom, -1);
  EXPECT_EQ(game.m_increaseNrTo, -1);
  EXPECT_EQ(game.m_increaseNrLeft, -1);
  EXPECT_EQ(game.increaseNr(0, 100, 4), 0) << "after a reset the same pair starts again";
}

// The projection widens toward the game's extra speed in hundredths, never past it, and
// narrows back to the plain one when the extra speed returns to 0.
TEST(GameEasing, PerspectiveEasesItsFieldOfViewTowardTheExtraSpeed) {
  // Declared before the game so that it is destroyed after it.
  kvtest::EngineGlobals globals;
  Game game(const_cast<char*>("Droid"), 854, 480, 0, 0);
  // SetPerspective gets no game as an argument; it finds the extra speed through this global.
  g_pMainGameClass = &game;
  const float aspect = 854.0f / 480.0f;
  // m[5] is the cotangent of half the vertical angle. For 60 degrees that is 1/tan(30), about
  // 1.732, and a wider view makes it smaller.
  const float plain = 1.0f / std::tan(30.0f * 3.14159265f / 180.0f);
  CMatrix m;
  m.SetPerspective(60.0f, aspect, 32.0f, 20000.0f);
  EXPECT_NEAR(m.m[5], plain, 1e-5f) << "extra speed 0: the plain projection";

  game.m_extra_speed = 0.3f;
  // An extra speed of 0.3 scales the angle by 1.3, so the half angle goes from 30 to 39 degrees
  // and the value drops to about 1.235.
  const float widest = 1.0f / std::tan(1.3f * 30.0f * 3.14159265f / 180.0f);
  float last = m.m[5];
  bool moved = false;
  // The easing advances per call and not with the clock, so a plain loop is enough to bring it to
  // its end.
  for (int i = 0; i < 400; ++i) {
    m.SetPerspective(60.0f, aspect, 32.0f, 20000.0f);
    EXPECT_LE(m.m[5], last + 1e-6f) << "call " << i << ": the view only widens";
    EXPECT_GE(m.m[5], widest - 1e-5f) << "call " << i << ": never past the target";
    // The bounds above would also hold for a value that never changes; this records that at least
    // one call really widened the view.
    moved |= m.m[5] < last;
    last = m.m[5];
  }
  EXPECT_TRUE(moved);
  EXPECT_NEAR(last, widest, 1e-4f) << "the target is reached";

  game.m_extra_speed = 0.0f;
  for (int i = 0; i < 400; ++i) m.SetPerspective(60.0f, aspect, 32.0f, 20000.0f);
  EXPECT_NEAR(m.m[5], plain, 1e-5f) << "back to the plain projection";
  // The game is a local object, so the global must not keep pointing at it after the test.
  g_pMainGameClass = nullptr;
}

// Start-up after the libraries: the pad manager, the fallback state, the recorder, the
// orientation the phone's sensors call for, package 0 and the visual option.
class StartupSteps : public kvtest::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    g_wrapped = Wrapped{};
    platform_SetVirtualClock(16, 5000);
  }
  void TearDown() override {
    // These singletons outlive the test. Their data is freed while the GL fixture is still up, and
    // the next test starts without packages or sprites.
    CSingleton<SpriteManager>::GetInstance()->FreeAllData();
    CSingleton<GamePackageMgr>::GetInstance()->FreeAllData();
    GLTest::TearDown();
  }
  // Every library is just four zero bytes, which is enough for package 0 to be registered without
  // real content.
  static std::vector<uint8_t> SmallGeneralPackage() {
    content::GeneralPackageContent general;
    for (auto& lib : general.libs) lib = std::vector<uint8_t>(4, 0);
    return content::BuildGeneralArchive(general);
  }
  kvtest::EngineGlobals globals;
};

TEST_F(StartupSteps, InitAppDataSucceedsThroughStepsEightToTwelve) {
  struct Case {
    const char* what;
    float orientX, orientY;  // the sensor words (Y as stored)
    int orientation;
  };
  // Neither axis tilted gives orientation 1, a strongly negative X gives 3 and a strongly negative
  // stored Y gives 0.
  const Case cases[] = {
      {"held in landscape", 0.0f, 0.0f, 1},
      {"turned upside down", -0.9f, 0.0f, 3},
      {"held upright", 0.0f, -0.9f, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    // Declared inside the loop, so the assets stay available until this row's game has been
    // deleted.
    kvtest::MemoryAssets assets;
    kvtest::ServeGeneralPackage(assets, SmallGeneralPackage());
    mOrientationX = c.orientX;
    mOrientationY = c.orientY;
    g_wrapped = Wrapped{};
    Game* game = new (std::nothrow) Game(const_cast<char*>("Droid"), 854, 480, 0, 0);
    ASSERT_NE(game, nullptr);
    g_pMainGameClass = game;
    // Both flags are raised first; finding them at 0 later proves that start-up cleared them.
    game->m_isRecording = 1;
    game->m_isReplay = 1;
    // Moves the clock on after construction, so a start time taken in the constructor would not
    // pass for the one taken in InitAppData.
    platform_AdvanceClockBy(40);
    const int now = GetCurrentTimeMiliseconds();

    ASSERT_EQ(game->InitAppData(nullptr), 0);

    EXPECT_NE(game->m_padManager, nullptr);
    EXPECT_EQ(game->m_padManager, GamePadManager::s_instance);
    ASSERT_NE(game->m_errorState, nullptr);
    EXPECT_EQ(game->m_errorState->GetGame(), game);
    // Start-up asks for 30000 frames, with the clear argument false and no name.
    EXPECT_EQ(g_wrapped.recorderInits, (std::vector<int>{30000, 0, 0}));
    EXPECT_EQ(game->m_isRecording, 0);
    EXPECT_EQ(game->m_isReplay, 0);
    EXPECT_EQ(game->m_startOrientation, c.orientation);
    EXPECT_EQ(game->GetOrientation(), c.orientation);
    EXPECT_EQ(game->m_startTime, now);
    EXPECT_EQ(CSingleton<GamePackageMgr>::GetInstance()->GetPackageCount(), 1) << "package 0 registered";
    EXPECT_EQ(mErrorOnSDCard, 0);
    EXPECT_EQ(game->m_visualOption, 2);
    delete game;
    g_pMainGameClass = nullptr;
    // The sensor words are globals that the game does not own, so they are put back for whatever
    // runs next.
    mOrientationX = mOrientationY = 0.0f;
  }
}

// A missing package does not stop start-up: InitAppData still returns 0, and the visual option,
// set in a later step, still gets its value. Only mErrorOnSDCard tells of the failure.
TEST_F(StartupSteps, APackageThatCannotBeBoundOnlyRaisesTheStorageError) {
  kvtest::MemoryAssets assets;  // serves nothing
  Game* game = new (std::nothrow) Game(const_cast<char*>("Droid"), 854, 480, 0, 0);
  ASSERT_NE(game, nullptr);
  g_pMainGameClass = game;
  EXPECT_EQ(game->InitAppData(nullptr), 0);
  EXPECT_EQ(mErrorOnSDCard, 1);
  EXPECT_EQ(game->m_visualOption, 2);
  delete game;
  g_pMainGameClass = nullptr;
}

}  // namespace
