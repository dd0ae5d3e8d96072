// Groups, the emitter pool and the manager over particle-system models registered in
// package 0: the order of creation, switching models, pausing, the shared drawing state and
// the pool's limits.
#include <gtest/gtest.h>

#include <GLES/gl.h>

#include "Lib3D/ParticlesOptimized/ParticleEmitter.h"
#include "Lib3D/ParticlesOptimized/ParticleEmitterGroup.h"
#include "Lib3D/ParticlesOptimized/ParticleManager.h"
#include "ParticleFixture.h"
#include "Scene/StaticSceneObject.h"

namespace {

// Effects are followed from the manager through its groups down to the emitters borrowed from a
// pool. AddEmitter only reserves a group and notes the model; the emitters are created in the
// group's second update, and their first quad is ready in the third. Tests therefore update two or
// three times before they look. Removing an effect takes its group off the list, while its
// emitters stay with it until the group is used again.
constexpr int kOne = 30800, kTwo = 30803, kOther = 30804;

class ManagerTest : public kvtest::ParticleTest {
 protected:
  void SetUp() override {
    ParticleTest::SetUp();
    content::ParticleRecord a = kvtest::QuietRecord();
    content::ParticleRecord b = kvtest::QuietRecord();
    // The records differ only in texture (7, 8 and 9), so a texture id tells which one an emitter
    // is running.
    b.textureId = 8;
    content::ParticleRecord c = kvtest::QuietRecord();
    c.textureId = 9;
    RegisterModels({{kOne, content::WriteParticleSystem({a})},
                    {kTwo, content::WriteParticleSystem({a, b})},
                    {kOther, content::WriteParticleSystem({c})}});
    mgr = std::make_unique<ParticleManager>();
  }
  void TearDown() override {
    // The groups hold emitters of the pool that the base TearDown destroys, so the manager has to
    // go first.
    mgr.reset();
    ParticleTest::TearDown();
  }
  std::unique_ptr<ParticleManager> mgr;
};

TEST_F(ManagerTest, AGroupCreatesInItsSecondUpdateAndDrawsFromItsThird) {
  ParticleEmitterGroup* g = mgr->AddEmitter(kOne, Vector3d(0, 0, 0));
  ASSERT_NE(g, nullptr);
  EXPECT_EQ(g->m_loaded, 1);
  mgr->Update();
  EXPECT_EQ(g->m_emitters.Count(), 0);
  EXPECT_EQ(g->m_loaded, 0);
  mgr->Update();
  ASSERT_EQ(g->m_emitters.Count(), 1);
  EXPECT_EQ(g->m_loaded, 1);
  // The update that creates the emitter also emits its first particle, but that one has no quad
  // yet, so the Render below draws no indices.
  EXPECT_EQ(g->m_emitters[0]->m_emitted, 1);
  mgr->Render();
  EXPECT_EQ(mgr->m_indexCounter, 0);
  mgr->Update();
  mgr->Render();
  // One quad is two triangles, hence 6 indices.
  EXPECT_EQ(mgr->m_indexCounter, 6);
  EXPECT_EQ(lib().m_cullMode, 1);
}

TEST_F(ManagerTest, SwitchingToAModelOfFewerRecordsReturnsTheSurplus) {
  StaticSceneObject car(0, 0);
  car.m_transform.LoadIdentity();
  ParticleEmitterGroup* g = mgr->AddEmitter(kTwo, &car, -1);
  ASSERT_NE(g, nullptr);
  mgr->Update();
  mgr->Update();
  ASSERT_EQ(g->m_emitters.Count(), 2);
  ParticleEmitter* first = g->m_emitters[0];
  ParticleEmitter* second = g->m_emitters[1];
  EXPECT_EQ(first->getParent(), &car);
  // Switching takes effect at once, without waiting for updates: the first emitter is kept and
  // restarted with the new record, and the second goes back to the pool.
  g->LoadEmitter(kOther);
  ASSERT_EQ(g->m_emitters.Count(), 1);
  EXPECT_EQ(g->m_emitters[0], first);
  EXPECT_EQ(first->m_params.m_textureId, 9);
  EXPECT_EQ(first->m_frame, 0);
  EXPECT_EQ(second->m_inUse, 0);
  EXPECT_EQ(g->getParticuleParamsID(), kTwo);  // the recorded id stays
}

TEST_F(ManagerTest, WhilePausedUpdateChangesNothingAndRenderStillDraws) {
  ParticleEmitterGroup* g = mgr->AddEmitter(kOne, Vector3d(0, 0, 0));
  mgr->Update();
  mgr->Update();
  // The third update is needed to have a quad ready; Render then repeats that quad while the game
  // is paused.
  mgr->Update();
  ParticleOptimized* p = g->m_emitters[0]->m_particles[0];
  const int age = p->m_age;
  game->PushState(new kvtest::KindState(ParticleManager::kPauseMenuState));
  mgr->Update();
  mgr->Update();
  EXPECT_EQ(p->m_age, age);
  mgr->Render();
  EXPECT_EQ(mgr->m_indexCounter, 6);
}

TEST_F(ManagerTest, AnEmptyListLeavesTheDrawingStateAlone) {
  lib().SetCulling(2);
  lib().EnableFog();
  lib().DisableFog();
  // 77 and the cull mode 2 are marks that a drawing Render would overwrite, as it leaves 6 and 1
  // for a single quad.
  mgr->m_indexCounter = 77;
  const int verts = lib().m_perfVerts;
  mgr->Render();
  EXPECT_EQ(lib().m_cullMode, 2);
  EXPECT_FALSE(glIsEnabled(GL_FOG));
  EXPECT_EQ(mgr->m_indexCounter, 77);
  EXPECT_EQ(lib().m_perfVerts, verts);
}

TEST_F(ManagerTest, TheThirtyFirstEffectGetsNothing) {
  std::vector<ParticleEmitterGroup*> groups;
  for (int i = 0; i < 30; ++i) groups.push_back(mgr->AddEmitter(kOne, Vector3d(0, 0, 0)));
  for (ParticleEmitterGroup* g : groups) ASSERT_NE(g, nullptr);
  EXPECT_EQ(mgr->AddEmitter(kOne, Vector3d(0, 0, 0)), nullptr);
  StaticSceneObject car(0, 0);
  // The variant that takes a parent object draws on the same 30 groups, so it is refused as well.
  EXPECT_EQ(mgr->AddEmitter(kOne, &car, 0), nullptr);
  EXPECT_EQ(mgr->m_groups.Count(), 30);
  // Emitters are taken only in the second update, so their number can be checked only after both.
  mgr->Update();
  mgr->Update();
  // 30 groups of one emitter each: the pool's 40 emitters suffice.
  for (ParticleEmitterGroup* g : groups) EXPECT_EQ(g->m_emitters.Count(), 1);
}

TEST_F(ManagerTest, ARemovedGroupTakenAgainRunsOnlyItsNewEffect) {
  ParticleEmitterGroup* g = mgr->AddEmitter(kTwo, Vector3d(0, 0, 0));
  mgr->Update();
  mgr->Update();
  ASSERT_EQ(g->m_emitters.Count(), 2);
  ParticleEmitter* old0 = g->m_emitters[0];
  ParticleEmitter* old1 = g->m_emitters[1];
  // The group leaves the list but is not destroyed, so g can still be read and is handed out again
  // below.
  mgr->RemoveEmitter(g);
  EXPECT_EQ(mgr->m_groups.Count(), 0);
  EXPECT_EQ(old0->m_inUse, 1);  // still the group's until its reset
  ParticleEmitterGroup* again = mgr->AddEmitter(kOther, Vector3d(5, 0, 0));
  ASSERT_EQ(again, g);
  // Taking the group again resets it, and this is the moment its two old emitters return to the
  // pool.
  EXPECT_EQ(g->m_emitters.Count(), 0);
  EXPECT_EQ(old0->m_inUse, 0);
  EXPECT_EQ(old1->m_inUse, 0);
  mgr->Update();
  mgr->Update();
  ASSERT_EQ(g->m_emitters.Count(), 1);
  EXPECT_EQ(g->m_emitters[0]->m_params.m_textureId, 9);
}

TEST_F(ManagerTest, TheLastManagerIsForgottenWhenItGoes) {
  EXPECT_EQ(ParticleManager::_this, mgr.get());
  auto second = std::make_unique<ParticleManager>();
  EXPECT_EQ(ParticleManager::_this, second.get());
  // An older manager that goes must not clear the pointer, because it already refers to the newer
  // one.
  mgr.reset();
  EXPECT_EQ(ParticleManager::_this, second.get());
  second.reset();
  EXPECT_EQ(ParticleManager::_this, nullptr);
  // An unknown model leaves the group empty.
  ParticleManager m;
  ParticleEmitterGroup* g = m.AddEmitter(4444, Vector3d(0, 0, 0));
  m.Update();
  // Creation happens in the second update, so an empty list after only one would prove nothing.
  m.Update();
  EXPECT_EQ(g->m_emitters.Count(), 0);
}

}  // namespace
