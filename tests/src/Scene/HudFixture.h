// The race interface on the demo content: a Game started on it with the race's sprites and
// fonts loaded as the race loading loads them, a scene with an empty road map and the
// player's car in slot 0, a 2D frame to draw into and a quad spy over what it drew.
#pragma once
#include <GLES/gl.h>
#include <gtest/gtest.h>
#include <platform/Platform.h>

#include <memory>
#include <string>

#include "CFG.h"
#include "CSingleton.h"
#include "Game.h"
#include "Lib3D/GameCameras/CGameCamera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/TexturesLibrary.h"
#include "Physics/CCar.h"
#include "Physics/Map.h"
#include "PointsSystem/PointSystem.h"
#include "Scene/Scene.h"
#include "Scene/Scene_HUD.h"
#include "Sprite.h"
#include "SpriteManager.h"
#include "InterfaceRace.h"
#include "support/DemoGame.h"
#include "support/GLFixture.h"
#include "support/GLRecorder.h"
#include "support/LogCapture.h"
#include "support/SpriteSpy.h"
#include "support/TestDirs.h"

namespace kvtest {

// A won or lost race when asked.
class HudScene : public CarsDoubleScene {
 public:
  void isGameFinished(bool& finished, bool& won, int&) override {
    finished = m_finished;
    won = m_won;
  }
  bool m_finished = false, m_won = false;
};

class HudTest : public GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    ASSERT_TRUE(HaveContentTool());
    ASSERT_FALSE(SharedDemoContent().empty()) << "the content builder failed";
    ASSERT_TRUE(demo.StartOn(SharedDemoContent(), true));
    game = demo.game();
    ASSERT_EQ(game->InitStrings(), 0);
    ASSERT_EQ(game->InitGame(), 0);
    SpriteManager* sprites = CSingleton<SpriteManager>::GetInstance();
    for (int s : {2, 3, 6, 50, 61, 64, 71, 77, 10, 13, 47, 49, 60, 67}) sprites->SetSpriteNeeded(s, true, 0);
    sprites->Refresh_GeneralPackage(true);
    ASSERT_EQ(g_pTexLib->RefreshRange(0, g_pTexLib->GetSlotCount(0) - 1, 0, false), 0);
    hud = sprites->GetSprite(3, 0);
    ASSERT_NE(hud, nullptr);
    scene = new HudScene;
    game->m_scene = scene;
    scene->SetRoadMap(new CMap);
    car = new CCar(0);
    car->m_flags |= CarFlag::kHuman;
    car->m_nitroCapacity = 100;
    car->m_rank = 3;
    car->m_forward = Vector4s(0, 0, 4096);
    Game::SetAchievementCrtStatus(4, 0);
    scene->m_cars[0] = car;
    scene->m_racerCount = 6;
    game->m_opponentCount = 5;
    game->m_lapCount = 3;
    game->m_raceType = 1;
    scene->ResetRaceDisplayState();
    platform_AdvanceClockBy(1000);
  }
  void TearDown() override {
    GLTest::TearDown();
  }

  Sprite* SpriteNo(int n) const { return CSingleton<SpriteManager>::GetInstance()->GetSprite(n, 0); }
  Sprite* FontNo(int n) const { return game->getFontSpr(n); }

  // One frame (the level's 3D passes first when given), then what draw does in 2D, flushed,
  // seen by the spy.
  template <class F>
  void Frame(F draw, Scene* level = nullptr) {
    spy.Clear();
    if (level)
      DrawDemoLevelFromCamera(level);
    else
      g_pLib3D->BeginRendering();
    g_pLib3D->Begin2DRendering();
    draw();
    g_pLib3D->Flush2D();
    g_pLib3D->End2DRendering();
    g_pLib3D->EndRendering();
    ++game->m_frameCount;
  }
  void Hud() {
    Frame([this] { scene->RenderInterface(); });
  }
  int Frames(int sprite, int frame, int x, int y, int alpha = -1) const {
    return FramePaints(spy, SpriteNo(sprite), frame, x, y, alpha);
  }

  DemoGame demo;
  Game* game = nullptr;
  HudScene* scene = nullptr;
  CCar* car = nullptr;
  Sprite* hud = nullptr;
  QuadSpy spy;
};

}  // namespace kvtest
