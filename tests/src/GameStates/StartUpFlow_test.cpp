// The start-up states on the demo content, frame by frame on the virtual clock: the logo's
// counting and initialisation, the movie placeholder, the front-end loader's steps and
// endings, and the storage-error screen. Calls to the host are counted from the bridge's
// log (no host classes are registered here, so each call logs once and goes no further).
#include <gtest/gtest.h>

#include <cstdio>
#include <string>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "GameStates/GamePad.h"
#include "GameStates/CTouchScreen.h"
#include "GameStates/StartUp_States.h"
#include "Lib3D/CTrailManager.h"
#include "Lib3D/StringManager.h"
#include "Menu/GS_SelectLanguageMenu.h"
#include "Scene/CarSceneObject.h"
#include "Sound/SoundManager.h"
#include "Sprite.h"
#include "SpriteManager.h"
#include "support/DemoGame.h"
#include "support/GLFixture.h"
#include "support/LogCapture.h"
#include "support/TestDirs.h"
#include <platform/Platform.h>

namespace {

constexpr unsigned kPadBack = 0x200000;

// Tells whether a sprite has been asked for, not whether it is loaded; a test that cares about the
// loaded sprite also checks GetSprite.
bool Needed(int sprite) { return CSingleton<SpriteManager>::GetInstance()->GetSpriteNeeded(sprite, 0); }

// Each test starts from a demo game that has its strings but no state of its own yet, then either
// calls StartGame or pushes a state by hand. Control moves on only through demo.Frame, and the
// outcome is read from whichever state Top returns.
class StartUpFlow : public kvtest::GLTest {
 protected:
  void SetUp() override {
    kvtest::GLTest::SetUp();
    // A failed assertion here ends SetUp and gtest skips the test body, so no test runs with game
    // still null.
    ASSERT_TRUE(demo.StartWithStrings());
    game = demo.game();
    dataDir = kvtest::MakeTempDir("kvstartup");
    platform_SetDataDir(dataDir.c_str());
  }
  // The profile and g_nCrtMovie are globals that outlive the fixture. A movie number left set
  // would make the placeholder pop instead of going on to the loader in a later test.
  void TearDown() override {
    kvtest::EngineGlobals::ResetProfile();
    g_nCrtMovie = 0;
    kvtest::GLTest::TearDown();
  }
  // May be null, so the tests assert on it before calling isKindOf.
  gxGameState* Top() const { return game->CurrentState(); }
  // Pushes a front-end loader as the movie placeholder makes it.
  GS_LoadMainMenu* PushLoader(bool firstStart) {
    auto* loader = new GS_LoadMainMenu(firstStart);
    loader->SetGame(game);
    game->PushState(loader);
    return loader;
  }
  // Runs the loader's frames until another state is on top; the steps each frame ran.
  int RunLoader(GS_LoadMainMenu* loader) {
    // The limit of 40 ends the loop if a loader gets stuck; a first start needs 21 frames. Once
    // the loop ends the loader is off the top, so callers look at Top or the globals and no longer
    // at the loader.
    int frames = 0;
    while (Top() == loader && frames < 40) {
      demo.Frame();
      ++frames;
    }
    return frames;
  }

  // Checks only that the file can be opened in this test's data directory; its content is not
  // looked at.
  bool ProfileSaved() const {
    FILE* f = std::fopen((dataDir + "/data.sav").c_str(), "rb");
    if (f) std::fclose(f);
    return f != nullptr;
  }

  kvtest::DemoGame demo;
  Game* game = nullptr;
  std::string dataDir;
};

TEST_F(StartUpFlow, LogoInitialisesOnItsSecondUpdateAndHandsOverAfter101) {
  kvtest::LogCapture log;
  ASSERT_EQ(game->StartGame(), 0);
  auto* logo = dynamic_cast<GS_BVLogo*>(Top());
  ASSERT_NE(logo, nullptr);
  GamePad* pad = game->m_padManager->GetGamePad(0);
  // The back key is held through the whole logo: every frame asks for the background.
  pad->KeyboardKeyPressed(kPadBack);

  // The first update only moves the counter from 0 to 1. All nine initialisation steps then run
  // together in the second.
  demo.Frame();
  EXPECT_EQ(logo->Counter(), 1);
  EXPECT_EQ(game->m_initGameSteps, 0) << "the first update initialises nothing";
  demo.Frame();
  EXPECT_EQ(game->m_initGameSteps, 9);
  EXPECT_TRUE(Needed(59));
  EXPECT_TRUE(game->m_stringManager->IsWanted(3));
  // 98 frames on top of the two above make 100 updates, the last at which the logo has not yet
  // asked for sprite 65.
  for (int i = 3; i <= 100; ++i) demo.Frame();
  EXPECT_EQ(Top(), logo);
  EXPECT_FALSE(Needed(65));
  demo.Frame();  // update 101
  EXPECT_EQ(logo->Phase(), 1);
  EXPECT_TRUE(Needed(65));
  EXPECT_TRUE(Needed(41));
  EXPECT_EQ(Top(), logo);
  // One request per update so far: 2 + 98 + 1 = 101. The count is taken before the next frame,
  // which would run with the key still held.
  EXPECT_EQ(log.Count("kalvero5", "nativeSendAppBackground"), 101);

  demo.Frame();  // update 102
  ASSERT_NE(Top(), nullptr);
  EXPECT_TRUE(Top()->isKindOf(STATE_TRAILER_MOVIE));
  // With g_nCrtMovie at 0 the placeholder lasts a single frame and gives way to the loader.
  demo.Frame();
  ASSERT_NE(Top(), nullptr);
  EXPECT_TRUE(Top()->isKindOf(STATE_LOAD_MAIN_MENU));
  EXPECT_TRUE(static_cast<GS_LoadMainMenu*>(Top())->IsFirstStart());
  // The index of the top state: 0 means the logo and the movie were replaced, not left underneath
  // the loader.
  EXPECT_EQ(game->m_stateTop, 0);
  EXPECT_EQ(log.Count("ASSERT"), 0);
}

TEST_F(StartUpFlow, FailedInitialisationIsRetriedWithoutRepeatingDoneSteps) {
  kvtest::LogCapture log;
  ASSERT_EQ(game->StartGame(), 0);
  auto* logo = dynamic_cast<GS_BVLogo*>(Top());
  CTrailManager* trails = g_pTrailManager;
  g_pTrailManager = nullptr;  // the trail pool cannot be made
  // The first frame only counts; the other three each try the initialisation and fail at its
  // second step. So m_initGameSteps stays at 1 and three failures leave one log line.
  demo.Frame();
  demo.Frame();
  demo.Frame();
  demo.Frame();
  EXPECT_EQ(logo->Counter(), 1) << "a failure stays on the initialisation step";
  EXPECT_EQ(game->m_initGameSteps, 1);
  EXPECT_EQ(log.Count("StartUp", "start-up initialisation failed"), 1) << "logged once, not every frame";
  // With the manager back, the next frame carries on from step 1 and reaches 9, and only then does
  // the counter move to 2.
  g_pTrailManager = trails;
  demo.Frame();
  EXPECT_EQ(game->m_initGameSteps, 9);
  EXPECT_GT(trails->m_trailCount, 0);  // the pool was made once the manager was back
  EXPECT_EQ(logo->Counter(), 2);
}

TEST_F(StartUpFlow, MoviePlaceholderPopsWhenAMovieIsSet) {
  ASSERT_EQ(game->StartGame(), 0);
  gxGameState* logo = Top();
  auto* movie = new GS_TrailerMovie;
  movie->SetGame(game);
  game->PushState(movie);
  // A number other than 0 sends the placeholder back to the state below it; the logo test covers
  // the way on to the loader.
  g_nCrtMovie = 3;
  demo.Frame();
  EXPECT_EQ(Top(), logo);
}

TEST_F(StartUpFlow, LoaderRunsItsStepsAndChangesBeforeTheBarPassesItsEnd) {
  GS_LoadMainMenu* loader = PushLoader(true);
  EXPECT_EQ(loader->ProgressTotal(), 21);
  EXPECT_EQ(loader->LastStep(), 21);
  EXPECT_FALSE(loader->HintBoxShown());
  int lastMax = 0, frames = 0;
  while (Top() == loader && frames < 40) {
    EXPECT_EQ(loader->Step(), frames);
    EXPECT_EQ(loader->ProgressCount(), frames);
    demo.Frame();
    ++frames;
    // The frame that runs step 20 puts another state on top, so the loader must not be read after
    // it. lastMax therefore keeps the value of frame 20.
    if (Top() != loader) break;
    EXPECT_GE(loader->ProgressMax(), lastMax);
    lastMax = loader->ProgressMax();
  }
  EXPECT_EQ(frames, 21) << "steps 0 to 20, the change on step 20";
  Sprite* sheet = CSingleton<SpriteManager>::GetInstance()->GetSprite(59, 0);
  ASSERT_NE(sheet, nullptr);
  int w = 0, h = 0;
  sheet->ComputeFrameSize(3, &w, &h);
  // After frame 20 the count stands at 20 of 21, yet the bar is already full: the fill runs one
  // ahead of the count, w x 21 / 21. One more frame on this screen would overshoot.
  EXPECT_EQ(lastMax, w) << "the bar is full on the last frame drawn, never past it";
  ASSERT_NE(Top(), nullptr);
  EXPECT_TRUE(Top()->isKindOf(STATE_SPLASH));
  EXPECT_TRUE(Needed(56));
  EXPECT_TRUE(Needed(27));
}

TEST_F(StartUpFlow, FirstStartOnAnUnsupportedLanguageEndsInTheLanguageChoice) {
  game->m_language = -1;
  GS_LoadMainMenu* loader = PushLoader(true);
  // A marker value that is easy to trace: the loader has to carry the 7 over to m_firstTimeFlag
  // and leave 1 in its place.
  CSingleton<CGameSettings>::GetInstance()->m_oneTimeFlags[0] = 7;
  RunLoader(loader);
  ASSERT_NE(Top(), nullptr);
  EXPECT_TRUE(Top()->isKindOf(STATE_LANGUAGE));
  auto* choice = dynamic_cast<GS_SelectLanguageMenu*>(Top());
  ASSERT_NE(choice, nullptr);
  EXPECT_FALSE(choice->m_bTabBar) << "no tab bar";
  EXPECT_FALSE(choice->m_bFade) << "no fade";
  EXPECT_TRUE(choice->IsFirstStart());
  EXPECT_EQ(game->m_firstTimeFlag, 7);
  EXPECT_EQ(CSingleton<CGameSettings>::GetInstance()->m_oneTimeFlags[0], 1);
  EXPECT_EQ(CSingleton<CGameSettings>::GetInstance()->m_language, -1) << "no language chosen";
  EXPECT_FALSE(ProfileSaved());
}

TEST_F(StartUpFlow, PhoneLanguageFiveMetByAnotherStringLanguageSwapsTheFonts) {
  game->m_language = 5;
  // The string manager must differ from the game's language 5, since this mismatch is what the
  // test wants the loader to settle.
  game->m_stringManager->SetLanguage(0);
  GS_LoadMainMenu* loader = PushLoader(true);
  RunLoader(loader);
  ASSERT_NE(Top(), nullptr);
  EXPECT_TRUE(Top()->isKindOf(STATE_SPLASH));
  EXPECT_EQ(game->m_stringManager->GetLanguage(), 5);
  EXPECT_EQ(CSingleton<CGameSettings>::GetInstance()->m_language, 5);
  EXPECT_FALSE(Needed(13));
  EXPECT_TRUE(Needed(62));
  EXPECT_TRUE(Needed(63));
  EXPECT_TRUE(Needed(40));
  EXPECT_NE(CSingleton<SpriteManager>::GetInstance()->GetSprite(40, 0), nullptr);
  EXPECT_TRUE(ProfileSaved()) << "the profile is saved with the new language";
}

// A first start that finds a profile: its volumes decide the sound.
TEST_F(StartUpFlow, LoadedProfileMasterVolumeDecidesTheSound) {
  CGameSettings* profile = CSingleton<CGameSettings>::GetInstance();
  profile->Init();
  profile->m_language = 2;
  profile->m_masterVolume = -1;
  game->m_profileLoaded = 1;
  // Writes the profile to the data directory, where the loader finds it as an earlier run's. The
  // stored -1 is expected to come back as 100, while a stored 0 further down stays 0.
  ASSERT_EQ(game->SaveData(true), 0);
  GS_LoadMainMenu* loader = PushLoader(true);
  RunLoader(loader);
  ASSERT_NE(Top(), nullptr);
  EXPECT_TRUE(Top()->isKindOf(STATE_SPLASH));
  EXPECT_EQ(profile->m_masterVolume, 100);

  profile->m_masterVolume = 0;
  ASSERT_EQ(game->SaveData(true), 0);
  // Set apart from the stored 0, so that the 0 expected at the end can only come from the loader
  // applying the profile.
  game->m_masterVolume = 80;
  RunLoader(PushLoader(true));
  EXPECT_EQ(profile->m_masterVolume, 0);
  EXPECT_EQ(game->m_masterVolume, 0) << "a master of 0 turns the sound off";
}

TEST_F(StartUpFlow, SecondCreateOfTheFirstStartLoaderKeepsItsSoundManager) {
  GS_LoadMainMenu* loader = PushLoader(true);
  game->m_loadedCar = new CarSceneObject(0, 0);
  // Two frames run steps 0 and 1, which is far enough for the sound manager to exist and the
  // garage car to be gone.
  demo.Frame();
  demo.Frame();
  SoundManager* sound = game->m_soundManager;
  ASSERT_NE(sound, nullptr);
  EXPECT_EQ(sound->PackCount(), 1);
  EXPECT_EQ(game->m_loadedCar, nullptr) << "step 1 deletes the garage car and forgets it";
  // The resume state runs Create again on the loader it finds.
  loader->Create();
  // Steps 0 and 1 run a second time. The same pointer and a pack count still at 1 show that
  // neither the manager nor its pack was made twice.
  demo.Frame();
  demo.Frame();
  EXPECT_EQ(game->m_soundManager, sound);
  EXPECT_EQ(sound->PackCount(), 1);
}

TEST_F(StartUpFlow, AfterARaceTheCareerMenuGoesOnTopOfTheMainMenu) {
  for (bool career : {true, false}) {
    // Empties the stack left by the previous round, so that m_stateTop counts from 0 again: the
    // main menu alone gives 0, the career menu above it gives 1.
    game->ClearStateStack(false);
    game->m_returnToCareer = career ? 1 : 0;
    GS_LoadMainMenu* loader = PushLoader(false);
    EXPECT_TRUE(loader->HintBoxShown());
    RunLoader(loader);
    ASSERT_NE(Top(), nullptr);
    EXPECT_TRUE(Top()->isKindOf(career ? STATE_CAREER : STATE_MAIN_MENU)) << career;
    EXPECT_EQ(game->m_stateTop, career ? 1 : 0) << career;
    if (career) {
      EXPECT_TRUE(game->ParentState()->isKindOf(STATE_MAIN_MENU));
    }
    EXPECT_EQ(game->m_returnToCareer, 0);
    EXPECT_EQ(game->m_soundManager, nullptr) << "only the first start makes the sound manager";
  }
}

TEST_F(StartUpFlow, ShrinkNameKeepsTheLongestPrefixThatFitsADemoFont) {
  // The font has to be asked for and the package refreshed before GetSprite can return it.
  CSingleton<SpriteManager>::GetInstance()->SetSpriteNeeded(13, true, 0);
  CSingleton<SpriteManager>::GetInstance()->Refresh_GeneralPackage(true);
  Sprite* font = CSingleton<SpriteManager>::GetInstance()->GetSprite(13, 0);
  ASSERT_NE(font, nullptr);
  // Widens byte by byte, which is right for plain ASCII text only.
  auto wide = [](const char* s) {
    std::u16string u;
    for (; *s; ++s) u += static_cast<char16_t>(*s);
    return u;
  };
  auto width = [&](const std::u16string& s) {
    int w = 0;
    font->GetStringSize(reinterpret_cast<const unsigned short*>(s.c_str()), &w, nullptr);
    return w;
  };
  auto shrink = [&](const std::u16string& name, int maxWidth) {
    unsigned short out[32];
    game->ShrinkName(reinterpret_cast<const unsigned short*>(name.c_str()), out, font, maxWidth);
    return std::u16string(reinterpret_cast<const char16_t*>(out));
  };
  const std::u16string name = wide("ALEXANDRA");
  EXPECT_EQ(shrink(name, width(name)), name) << "a name that fits stays";
  // Exactly the width of the expected result, so a text as wide as the limit still counts as
  // fitting.
  const int room = width(wide("ALE..."));
  EXPECT_EQ(shrink(name, room), wide("ALE..."));
  EXPECT_EQ(shrink(name, 1), wide("...")) << "nothing fits: the dots alone";
  // The dots never outnumber the letters they replace: a name of two characters shrinks to two
  // dots.
  EXPECT_EQ(shrink(wide("AB"), 1), wide(".."));
  // A name longer than the output keeps within it.
  const std::u16string longName(60, u'W');
  unsigned short out[8];
  // A guard value just past the 7 units passed as the output size. It must survive the call, so
  // the shortened text and its terminator have to fit in out[0] to out[6].
  out[7] = 0xAAAA;
  game->ShrinkName(reinterpret_cast<const unsigned short*>(longName.c_str()), out, 7, font, 40);
  EXPECT_EQ(out[7], 0xAAAA);
  EXPECT_LE(width(std::u16string(reinterpret_cast<const char16_t*>(out))), 40);
}

TEST_F(StartUpFlow, StorageErrorScreenExitsOnTheUpdateAfterATapNotWhileHeld) {
  kvtest::LogCapture log;
  ASSERT_EQ(game->StartGame(), 0);
  mErrorOnSDCard = 1;
  demo.Frame();
  ASSERT_NE(Top(), nullptr);
  EXPECT_FALSE(Top()->isKindOf(STATE_BVLOGO));
  int finger = 0;
  // Type 0 puts the finger down and type 1 below lifts it, at the same point and with the same
  // finger variable.
  CTouchScreen::AddMouseEventToQueue(0, 400, 240, &finger);
  // Two updates with the finger down, so an exit that came one update late would also be caught.
  demo.Frame();
  demo.Frame();
  EXPECT_EQ(log.Count("kalvero5", "nativeExit"), 0) << "a touch still held does nothing";
  CTouchScreen::AddMouseEventToQueue(1, 400, 240, &finger);
  demo.Frame();
  EXPECT_EQ(log.Count("kalvero5", "nativeExit"), 1);
}

}  // namespace
