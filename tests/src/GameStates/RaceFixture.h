// A Game over a texture library and a general package of the test's textures, whose race
// scene is a test double: each loading and reload step answers what the test sets and logs
// its call. Used by the race loading and resume tests.
#pragma once
#include <gtest/gtest.h>
#include <platform/Platform.h>

#include <map>
#include <string>
#include <vector>

#include "../Lib3D/TexLibFixture.h"
#include "Game.h"
#include "GameStates/GS_Error.h"
#include "GameStates/StartUp_States.h"
#include "Scene/Scene.h"
#include "support/EngineGlobals.h"

namespace kvtest {

struct SceneScript {
  std::map<std::string, int> answers;  // by step name; 0 when not set
  std::vector<std::string> calls;
  int reloadSteps = 0;
  int Answer(const std::string& what) {
    calls.push_back(what);
    auto it = answers.find(what);
    return it == answers.end() ? 0 : it->second;
  }
  int Count(const std::string& what) const {
    int n = 0;
    for (const auto& c : calls) n += c == what;
    return n;
  }
};

class SceneDouble : public Scene {
 public:
  explicit SceneDouble(SceneScript* script) : m_script(script) {}
  int LoadSceneScripts(int) override { return m_script->Answer("scripts"); }
  int LoadScene(int) override { return m_script->Answer("scene"); }
  int LoadVisibility(int) override { return m_script->Answer("visibility"); }
  int LoadCars(int slot) override { return m_script->Answer("car" + std::to_string(slot)); }
  void InitCarModels() override { m_script->Answer("models"); }
  void InitCarColors() override { m_script->Answer("colors"); }
  int RunStartupSceneScript() override { return m_script->Answer("startup"); }
  int InitSkyboxAndRoadReflection() override { return m_script->Answer("skybox"); }
  void ResetScene() override { m_script->Answer("reset"); }
  void UpdateCamera(bool after) override { m_script->Answer(after ? "camera1" : "camera0"); }
  void PrepareInterrupt() override { m_script->Answer("interrupt"); }
  int ReloadSteps() override {
    m_script->calls.push_back("reloadsteps");
    return m_script->reloadSteps;
  }
  void ReloadNextStep() override { m_script->Answer("reload"); }

 private:
  SceneScript* m_script;
};

class RaceGame : public Game {
 public:
  RaceGame() : Game(const_cast<char*>("Droid"), 854, 480, 0, 0) {}
  Scene* NewScene() override { return new SceneDouble(&script); }
  void RefreshLoadedCar(int car) override { refreshed.push_back(car); }
  SceneScript script;
  std::vector<int> refreshed;
};

class RaceTest : public TexLibTest {
 protected:
  // The general package holds `textures` textures (ids from 1000).
  void Start(int textures) {
    platform_SetVirtualClock(16, 100000);
    std::vector<int> ids;
    for (int i = 0; i < textures; ++i) ids.push_back(1000 + i);
    ASSERT_EQ(Register(PackageWithTextures(SolidTextures(ids))), 0);
    game = new RaceGame;
    g_pMainGameClass = game;
    game->m_errorState = new GS_Error;
    delete[] game->m_scenes;
    game->m_scenes = new SceneInfo[2]();
    game->m_sceneCount = 2;
    for (int i = 0; i < 2; ++i) game->m_scenes[i].sceneNumber = i + 1;
    game->m_sceneNumber = 1;
  }
  void TearDown() override {
    // The fixture owns the drawing device and the texture library, not the game.
    TexturesLibrary* texlib = g_pTexLib;
    Lib3D* lib3d = g_pLib3D;
    g_pTexLib = nullptr;
    g_pLib3D = nullptr;
    delete game;
    g_pMainGameClass = nullptr;
    g_pTexLib = texlib;
    g_pLib3D = lib3d;
    TexLibTest::TearDown();
    EngineGlobals::Reset();
  }
  // Marks the package's textures wanted; the first `loaded` of them are loaded.
  void WantTextures(int loaded) {
    const int n = texlib().GetSlotCount(0);
    for (int s = 0; s < n; ++s) SlotInfo(s).m_state = 1;
    if (loaded > 0) {
      ASSERT_EQ(texlib().RefreshRange(0, loaded, 0, false), 0);
    }
  }
  GS_LoadGame* PushLoader() {
    auto* loader = new GS_LoadGame(0);
    game->PushState(loader);
    return loader;
  }
  // Updates the top state once, as a frame does.
  void Update() {
    ++game->m_frameCount;
    if (gxGameState* top = game->CurrentState()) top->Update();
  }

  RaceGame* game = nullptr;
};

}  // namespace kvtest
