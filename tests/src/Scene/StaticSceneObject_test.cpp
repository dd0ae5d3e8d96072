// Scene objects' culling, ray test, drawing calls and model loading, with a model player
// that answers the frustum test as told and a render camera at the origin looking along +y.
#include "Scene/StaticSceneObject.h"

#include <gtest/gtest.h>

#include <memory>

#include "CSingleton.h"
#include "FakePlayer.h"
#include "Lib3D/Camera.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/ObjectsLibrary.h"
#include "Packages/GamePackageMgr.h"
#include "content/AnimModelFile.h"
#include "content/ObjectTable.h"
#include "content/PackageArchive.h"
#include "content/ParticleSystemFile.h"
#include "support/EngineGlobals.h"
#include "support/GeneralPackageAssets.h"
#include "support/MemoryAssets.h"

namespace {

using kvtest::BoxesModel;
using kvtest::FakePlayer;

// Checks scene objects through two fixtures. The culling fixture wraps one box model in a fake
// player that counts its calls, so a test can tell from those counts how far a visibility check
// got before it turned the object down. The loading fixture instead writes a small package in
// memory, registers it and lets Load() make the player from it. Both publish their own Lib3D
// through g_pLib3D before an object is used, and clear the pointer again before that Lib3D is
// destroyed.
class CullingTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_lib = std::make_unique<Lib3D>();
    g_pLib3D = m_lib.get();
    CCamera* cam = m_lib->m_camera;
    cam->setPos(0, 0, 0, IPARAM::kImmediate, 0);
    cam->update();
    cam->LookAt(0, 1000, 0);
    cam->update();
  }
  // Runs after the test body's objects are gone but before m_lib is destroyed, so the global never
  // points at a dead Lib3D.
  void TearDown() override { g_pLib3D = nullptr; }

  // An object of one unit box at (x, y, z) with the fake player; kind as given.
  std::unique_ptr<StaticSceneObject> Object(float x, float y, float z, int kind = 0) {
    auto o = std::make_unique<StaticSceneObject>(1, 1);
    // The fake player only gets a pointer to the model, so the fixture keeps the model until after
    // the test body's objects have gone.
    m_models.push_back(std::make_unique<BoxesModel>(std::vector<BoxesModel::Box>{{{-1, -1, -1}, {1, 1, 1}}}));
    o->m_aniMgr = new FakePlayer(m_models.back().get());
    o->m_transform.SetTranslation(x, y, z);
    o->SetPosition(Vector3d(x, y, z));
    o->m_renderKind = static_cast<uint8_t>(kind);
    return o;
  }
  // The cast holds only for objects whose player was set to a FakePlayer by hand; one made by
  // Load() must not come through here.
  static FakePlayer& Player(StaticSceneObject& o) { return *static_cast<FakePlayer*>(o.m_aniMgr); }

  kvtest::EngineGlobals m_globals;
  std::unique_ptr<Lib3D> m_lib;
  std::vector<std::unique_ptr<BoxesModel>> m_models;
};

TEST_F(CullingTest, OneByOneObjectsBeyondTheSquareAroundTheCameraAreNeverVisible) {
  struct Case {
    float x, y;
    bool visible;
    int frustumTests;
  } cases[] = {{20001, 100, false, 0}, {-20001, 100, false, 0}, {0, 20001, false, 0}, {19999, 100, true, 1}};
  for (const Case& c : cases) {
    auto o = Object(c.x, c.y, 0);
    // Set beforehand, so that a 0 afterwards proves IsVisible() cleared the flag rather than left
    // it alone.
    o->m_visible = 1;
    EXPECT_EQ(o->IsVisible(), c.visible) << c.x << ", " << c.y;
    EXPECT_EQ(o->m_visible, c.visible ? 1 : 0);
    // No frustum test at 20001 shows the distance check comes first. At x 19999, y 100 the object
    // is almost side-on to the camera, and passes because the fake player decides the frustum
    // test.
    EXPECT_EQ(Player(*o).frustumTests, c.frustumTests);
  }
  // Hidden or out of the model's frustum test.
  auto o = Object(0, 100, 0);
  o->m_hidden = 1;
  EXPECT_FALSE(o->IsVisible());
  // Unhidden again, so that only the player's answer can reject the object next.
  o->m_hidden = 0;
  Player(*o).inView = 0;
  EXPECT_FALSE(o->IsVisible());
}

TEST_F(CullingTest, OnlyObjectsWithin15000UnitsAdvanceTheirAnimation) {
  // The pair straddles the animation limit while both stay inside the 20000 square, so both are
  // visible but only the nearer one steps.
  auto near = Object(0, 14999, 0), far = Object(0, 15001, 0);
  ASSERT_TRUE(near->IsVisible());
  ASSERT_TRUE(far->IsVisible());
  EXPECT_EQ(Player(*near).animSteps, 1);
  EXPECT_EQ(Player(*far).animSteps, 0);
  // The stored distance is squared: 14999 gives 224,970,001. Limits compared with it have to be
  // squared too.
  EXPECT_FLOAT_EQ(near->m_camDist2, 14999.0f * 14999.0f);
  // The camera-space matrix: the object 14999 ahead of the camera.
  EXPECT_FLOAT_EQ(near->m_modelView[11], -14999);
}

TEST_F(CullingTest, LevelObjectsLargeAgainstTheFarClipSkipTheSquare) {
  const float far = m_lib->m_farClip;
  struct Case {
    float radius;
    // The radii straddle the limit of 0.8 of the far clip. At the limit an object 5000 beyond the
    // far clip is kept; one unit less and it is rejected.
    bool visible;
  } cases[] = {{0.8f * far, true}, {0.8f * far - 1, false}};
  for (const Case& c : cases) {
    auto o = Object(0, far + 5000, 0);
    o->m_candidate = 1;
    o->m_boundingRadius = c.radius;
    EXPECT_EQ(o->IsVisible2(), c.visible) << c.radius;
  }
  // Far ahead but still inside the square: the frustum sphere decides.
  auto ahead = Object(0, 19000, 300);
  ahead->m_candidate = 1;
  ahead->m_boundingRadius = 10;
  ASSERT_TRUE(ahead->IsVisible2());
  // Height counts in this distance: 361,000,000 for the 19000 ahead plus 90,000 for the 300 up.
  EXPECT_FLOAT_EQ(ahead->m_camDist2, 19000.0f * 19000.0f + 300.0f * 300.0f);
  // Only 500 away, so the square cannot reject it; being behind the camera does.
  auto behind = Object(0, -500, 0);
  behind->m_candidate = 1;
  behind->m_boundingRadius = 10;
  EXPECT_FALSE(behind->IsVisible2());
}

TEST_F(CullingTest, OnlyAnimatedLevelObjectsGoWithoutTheVisibilityLists) {
  // Neither object gets m_candidate, so the render kind alone makes the difference.
  auto plain = Object(0, 500, 0), animated = Object(0, 500, 0, StaticSceneObject::KIND_ANIM_MTX);
  plain->m_boundingRadius = animated->m_boundingRadius = 10;
  EXPECT_FALSE(plain->IsVisible2());
  EXPECT_TRUE(animated->IsVisible2());
  EXPECT_EQ(Player(*animated).animSteps, 1);  // animated before its frustum test
  // The plain object is turned down before its player is asked anything.
  EXPECT_EQ(Player(*plain).frustumTests, 0);
  Player(*animated).inView = 0;
  EXPECT_FALSE(animated->IsVisible2());
  EXPECT_EQ(animated->m_visible, 0);
}

TEST_F(CullingTest, ARayThroughTwoMeshesReportsTheNearerInWorldSpace) {
  auto o = std::make_unique<StaticSceneObject>(1, 1);
  // Mesh 0 from x 100 to 120, mesh 1 from x 40 to 60 (the nearer, tested first).
  BoxesModel model({{{100, -10, -10}, {120, 10, 10}}, {{40, -10, -10}, {60, 10, 10}}});
  o->m_aniMgr = new FakePlayer(&model);
  o->m_transform.SetTranslation(1000, 0, 0);
  // The ray runs from x 900 to 1400. With the object moved by 1000 the boxes begin at 1040 and
  // 1100, so it crosses both, and the nearer hit is 1040 - 900 = 140 from the start.
  Vector3d start(900, 0, 0), dir(500, 0, 0), hit;
  float distance = -1, u = -1, v = -1;
  // A dummy that is never dereferenced; finding null afterwards proves the call wrote the texture.
  Texture* tex = reinterpret_cast<Texture*>(1);
  ASSERT_TRUE(o->RayIntersect(&start, &dir, &hit, &distance, &tex, &u, &v));
  // Both meshes are tested, so the first hit does not end the search.
  EXPECT_EQ(Player(*o).order, (std::vector<int>{1, 0}));
  EXPECT_EQ(hit, Vector3d(1040, 0, 0));
  EXPECT_FLOAT_EQ(distance, 140);
  EXPECT_EQ(u, 1);  // the hit of mesh 1
  EXPECT_EQ(tex, nullptr);
  // The nearer one tested last.
  model.m_boxes = {{{40, -10, -10}, {60, 10, 10}}, {{100, -10, -10}, {120, 10, 10}}};
  // Mesh 1 is now the farther box and gives the hit at 1100 first, which the later hit at 1040
  // must replace. The texture, u and v outputs may be null.
  ASSERT_TRUE(o->RayIntersect(&start, &dir, &hit, &distance, nullptr, nullptr, nullptr));
  EXPECT_EQ(hit, Vector3d(1040, 0, 0));
  // Missing both, or without a ray.
  Vector3d aside(900, 50, 0);
  EXPECT_FALSE(o->RayIntersect(&aside, &dir, &hit, &distance, &tex, &u, &v));
  EXPECT_FALSE(o->RayIntersect(nullptr, &dir, &hit, &distance, &tex, &u, &v));
  // Unlike the texture and u, v, the hit point is required.
  EXPECT_FALSE(o->RayIntersect(&start, &dir, nullptr, &distance, &tex, &u, &v));
  // The local model is destroyed before the object, as it was declared later. Deleting the player
  // here keeps it from outliving its model, and the null keeps the object from a dangling pointer.
  delete o->m_aniMgr;
  o->m_aniMgr = nullptr;
}

TEST_F(CullingTest, DrawingGoesThroughEveryMeshUnderTheCamerasMatrix) {
  auto o = Object(0, 300, 0);
  ASSERT_TRUE(o->IsVisible());
  // Render() must leave the matrix stack as deep as it found it, or later draws would start from
  // the wrong matrix.
  const int depth = m_lib->m_crtStack->Depth();
  o->Render(0);
  EXPECT_EQ(Player(*o).drawn, (std::vector<std::pair<int, int>>{{0, 1}}));
  EXPECT_EQ(m_lib->m_crtStack->Depth(), depth);
  // The animation and texture calls reach the player.
  EXPECT_EQ(o->SetAnim(1, false, 100), 0);
  EXPECT_EQ(o->GetCrtAnim(), 1);
  EXPECT_EQ(o->GetNumAnims(), 2);
  o->SetAnim(5, false, 100);  // past the model's animations
  EXPECT_EQ(o->GetCrtAnim(), 1);
  // An object that never got a player has to answer these calls without one: -1, no animations,
  // and a Render() that returns.
  StaticSceneObject empty(0, 0);
  EXPECT_EQ(empty.SetAnim(0, true, 100), -1);
  EXPECT_EQ(empty.GetNumAnims(), 0);
  empty.Render(0);
}

TEST_F(CullingTest, ATextureShiftIsHeldToOneEitherWay) {
  auto o = Object(0, 300, 0);
  // 2.5 is cut to 1, while -0.25 is within the range and stays.
  o->ShiftUV(2.5f, -0.25f);
  EXPECT_EQ(o->m_shiftU, 1.0f);
  EXPECT_EQ(o->m_shiftV, -0.25f);
  EXPECT_EQ(o->m_shiftUV, 1);
  auto still = Object(0, 300, 0);
  // A zero shift leaves m_shiftUV at 0, so the object does not count as shifted.
  still->ShiftUV(0, 0);
  EXPECT_EQ(still->m_shiftUV, 0);
}

// Loading from an objects library over a package of real model items.
class LoadTest : public ::testing::Test {
 protected:
  void SetUp() override {
    m_lib = std::make_unique<Lib3D>();  // the models' vertex formats
    g_pLib3D = m_lib.get();
    m_objects = std::make_unique<ObjectsLibrary>();
    g_pObjLib = m_objects.get();
    content::BoxModelSpec box;
    box.type = 101;
    std::vector<content::ArchiveLib> libs(16);
    std::string error;
    // Item 10 is a model with an animation and item 20 a particle system, which is in the table
    // but cannot give a player. Item 30 is left out for the missing case.
    libs[5].data = content::WriteObjectTable(
        {{10, content::WriteAnimModel(content::BoxAnimModel(box))}, {20, content::WriteParticleSystem({content::ParticleRecord{}})}}, &error);
    ASSERT_FALSE(libs[5].data.empty()) << error;
    kvtest::ServeGeneralPackage(m_assets, content::WriteArchive(libs));
    // Registering reads the package, so it has to be served from memory first.
    ASSERT_EQ(CSingleton<GamePackageMgr>::GetInstance()->Package_Register("package_general.bar_001.cnk"), 0);
  }
  void TearDown() override {
    // The package manager is a singleton and outlives the fixture; without this its data would
    // carry over into the next test.
    CSingleton<GamePackageMgr>::GetInstance()->FreeAllData();
    g_pObjLib = nullptr;
    g_pLib3D = nullptr;
  }
  kvtest::EngineGlobals m_globals;
  kvtest::MemoryAssets m_assets;
  std::unique_ptr<Lib3D> m_lib;
  std::unique_ptr<ObjectsLibrary> m_objects;
};

TEST_F(LoadTest, AModelWithoutAPlayerOrNotInTheLibraryLoadsNothing) {
  StaticSceneObject o(0, 0);
  ASSERT_EQ(o.Load(10, 0), 0);
  ASSERT_NE(o.m_aniMgr, nullptr);
  EXPECT_EQ(o.GetNumAnims(), 1);
  EXPECT_EQ(o.m_hasAlpha, 0);
  EXPECT_EQ(o.m_renderItem, nullptr);
  // The item is found but yields no player, which has its own error code, apart from the one for
  // an item not found.
  EXPECT_EQ(o.Load(20, 0), StaticSceneObject::ERR_NO_PLAYER);
  EXPECT_EQ(o.m_aniMgr, nullptr);  // the old player went first
  EXPECT_EQ(o.Load(30, 0), StaticSceneObject::ERR_NO_MODEL);
  EXPECT_EQ(o.Load(10, 3), StaticSceneObject::ERR_NO_MODEL);
  EXPECT_EQ(o.m_aniMgr, nullptr);
}

}  // namespace
