// The player on a settable game clock, its queue, and the pivots of its pose.
#include "Lib3D/Animation/AniMgr_v4.h"

#include <gtest/gtest.h>

#include <memory>

#include "Game.h"
#include "AnimModelFixture.h"
#include "Lib3D/Animation/gxAnimation.h"
#include "Lib3D/Camera.h"
#include "support/LogCapture.h"

namespace {

using kvtest::AnimChannel;
using kvtest::ChainModel;

class AniPlayerTest : public kvtest::AnimModelTest {
 protected:
  void SetUp() override {
    AnimModelTest::SetUp();
    m_game = std::make_unique<Game>(const_cast<char*>("Droid"), 854, 480, 0, 0);
    g_pMainGameClass = m_game.get();
  }
  void TearDown() override {
    g_pLib3D = nullptr;  // the game's teardown would delete the fixture's device
    g_pMainGameClass = nullptr;
    m_game.reset();
    AnimModelTest::TearDown();
  }
  void At(int ms) { m_game->m_gameTime = ms; }
  // Animation 0 looping from 0 ms, the clock at ms, this frame's pivots cleared and the
  // base pivot computed.
  void PoseAt(AniMgr_v4& p, int ms) {
    At(0);
    p.SetAnim(0, true, 100);
    At(ms);
    p.UpdateAnim();
    p.ClearComputedPivots();
    p.ComputeBasePivot();
  }
  // A model of `anims` copies of the chain's animation.
  std::unique_ptr<AniObj_v4> Model(int anims) {
    auto m = ChainModel();
    while (static_cast<int>(m.clips.size()) < anims) m.clips.push_back(m.clips[0]);
    return LoadModel(m);
  }

  std::unique_ptr<Game> m_game;
};

TEST_F(AniPlayerTest, ClockGivesFrameAndNormalisedTime) {
  auto model = Model(1);
  ASSERT_TRUE(model);
  struct Case {
    int speed;
    bool loop;
    int ms;
    float frame;
    int mode;
  } cases[] = {
      {100, false, 500, 15.0f, 1}, {200, false, 500, 30.0f, 0}, {100, false, 1000, 30.0f, 0},
      {100, false, 1700, 30.0f, 0}, {100, true, 1500, 15.0f, 2}, {100, true, 1000, 0.0f, 2},
  };
  for (const Case& c : cases) {
    AniMgr_v4 p(model.get());
    ASSERT_EQ(p.Init(), 0);
    At(0);
    p.SetAnim(0, c.loop, c.speed);
    At(c.ms);
    p.UpdateAnim();
    // 1000 x 30 x 0.001 in floats is a hair above 30: a loop wraps to about 0.
    EXPECT_NEAR(p.GetCrtFrame(), c.frame, 1e-4) << c.speed << " " << c.ms;
    EXPECT_NEAR(p.m_time, c.frame / 30.0f, 1e-5) << c.ms;
    EXPECT_EQ(p.m_playMode, c.mode) << c.ms;
  }
  // The bounding sphere from channels 6 and 7 at t = 0.5.
  AniMgr_v4 p(model.get());
  ASSERT_EQ(p.Init(), 0);
  At(0);
  p.SetAnim(0, true, 100);
  At(500);
  p.UpdateAnim();
  EXPECT_FLOAT_EQ(p.GetBoundingCenter()[0], 2.0f);
  EXPECT_FLOAT_EQ(p.GetBoundingRadius(), 6.0f);
}

TEST_F(AniPlayerTest, QueuedAnimationsPlayOnceAndTheLastKeepsItsLoop) {
  auto model = Model(4);
  ASSERT_TRUE(model);
  AniMgr_v4 p(model.get());
  ASSERT_EQ(p.Init(), 0);
  At(0);
  p.SetAnim(0, true, 100);
  for (int a : {1, 2, 3}) p.QueueAnim(a, true);
  EXPECT_EQ(p.GetLastAnimInQueue(), 3);
  EXPECT_EQ(p.m_playMode, AniMgr_v4::MODE_ONCE);
  // Each animation lasts 1000 ms; each starts at the update that saw the previous end.
  const int expect[][2] = {{500, 0}, {1000, 1}, {2000, 2}, {3000, 3}, {4500, 3}, {6000, 3}};
  for (const auto& e : expect) {
    At(e[0]);
    p.UpdateAnim();
    EXPECT_EQ(p.GetCrtAnim(), e[1]) << e[0];
  }
  EXPECT_EQ(p.m_playMode, AniMgr_v4::MODE_LOOP);
  EXPECT_TRUE(p.m_queueEmpty);
  EXPECT_EQ(p.GetLastAnimInQueue(), 3);
}

TEST_F(AniPlayerTest, QueueStartsAtOnceWhenStoppedAndRefusesASeventeenth) {
  auto model = Model(2);
  ASSERT_TRUE(model);
  AniMgr_v4 p(model.get());
  ASSERT_EQ(p.Init(), 0);
  At(40);
  p.QueueAnim(1, false);
  EXPECT_EQ(p.GetCrtAnim(), 1);
  EXPECT_EQ(p.m_speed, 100);
  EXPECT_EQ(p.m_startTime, 40);
  EXPECT_TRUE(p.m_queueEmpty);

  for (int i = 0; i < 16; ++i) p.QueueAnim(i % 2, false);
  EXPECT_EQ(p.m_queueHead, p.m_queueTail);
  EXPECT_FALSE(p.m_queueEmpty);
  kvtest::LogCapture log;
  p.QueueAnim(0, true);  // a seventeenth: refused, the sixteen keep waiting
  EXPECT_EQ(log.Count("ASSERT", "QueueAnim"), 1);
  EXPECT_EQ(p.m_queueHead, p.m_queueTail);
  EXPECT_FALSE(p.m_queue[p.m_queueTail].loop);
  EXPECT_EQ(p.GetLastAnimInQueue(), 1);
  p.ClearAniQueue();
  EXPECT_TRUE(p.m_queueEmpty);
  EXPECT_EQ(p.GetLastAnimInQueue(), p.GetCrtAnim());
}

TEST_F(AniPlayerTest, OutOfRangeAnimationsChangeNothing) {
  auto model = Model(2);
  ASSERT_TRUE(model);
  AniMgr_v4 p(model.get());
  ASSERT_EQ(p.Init(), 0);
  p.SetAnim(1, true, 150);
  for (int a : {2, 99, -1}) {
    p.SetAnim(a, false, 50);
    EXPECT_EQ(p.GetCrtAnim(), 1) << a;
    EXPECT_EQ(p.m_speed, 150) << a;
  }
  p.SetFrame(6.0f);
  EXPECT_FLOAT_EQ(p.m_time, 0.2f);
}

TEST_F(AniPlayerTest, WithoutBoundingChannelsEachUpdateAssertsAndKeepsTheSphere) {
  auto m = ChainModel();
  m.clips[0].channels.resize(6);
  auto model = LoadModel(m);
  ASSERT_TRUE(model);
  AniMgr_v4 p(model.get());
  ASSERT_EQ(p.Init(), 0);
  p.m_bboxRadius = 4.0f;
  At(0);
  p.SetAnim(0, true, 100);
  kvtest::LogCapture log;
  for (int ms : {100, 200, 300}) {
    At(ms);
    p.UpdateAnim();
  }
  EXPECT_EQ(log.Count("ASSERT", "UpdateAnim"), 3);
  EXPECT_EQ(p.GetBoundingRadius(), 4.0f);
  float lo[3], hi[3];
  EXPECT_EQ(p.ComputeBoundingBox(lo, hi), 0);
}

TEST_F(AniPlayerTest, ZeroFrameAnimationStaysAtItsStart) {
  auto m = ChainModel();
  m.clips[0].frames = 0;
  auto model = LoadModel(m);
  ASSERT_TRUE(model);
  AniMgr_v4 p(model.get());
  ASSERT_EQ(p.Init(), 0);
  At(0);
  p.SetAnim(0, true, 100);
  At(700);
  p.UpdateAnim();
  EXPECT_EQ(p.GetCrtFrame(), 0.0f);
  EXPECT_EQ(p.m_time, 0.0f);
}

// ---- pivots ----

// Counts the evaluations of one channel by wrapping the model's position evaluator.
struct CountingAnim : gxAnimation {
  static int s_hits;
  static int s_channel;
  void countingEval(int c, float t, float* out) {
    if (c == s_channel) ++s_hits;
    eval(c, t, out);
  }
};
int CountingAnim::s_hits = 0;
int CountingAnim::s_channel = 0;

TEST_F(AniPlayerTest, EachPivotIsComputedOnceAFrame) {
  auto model = Model(1);
  ASSERT_TRUE(model);
  AniMgr_v4 p(model.get());
  ASSERT_EQ(p.Init(), 0);
  At(0);
  p.SetAnim(0, true, 100);
  At(500);
  p.UpdateAnim();
  gxAnimation& anim = model->m_anims[0];
  anim.m_posEval = static_cast<gxAnimation::Evaluator>(&CountingAnim::countingEval);
  CountingAnim::s_channel = 2;  // pivot 1's position
  CountingAnim::s_hits = 0;
  p.ClearComputedPivots();
  p.ComputeBasePivot();
  p.ComputeMeshPivots(0);
  p.ComputeGlobalPivot(1);
  p.ComputeGlobalPivot(2);
  EXPECT_EQ(CountingAnim::s_hits, 1);
  p.ClearComputedPivots();
  p.ComputeBasePivot();
  p.ComputeGlobalPivot(2);
  EXPECT_EQ(CountingAnim::s_hits, 2);
  anim.m_posEval = &gxAnimation::eval;

  // Pivot 1 at (5, 0, 0) half way; pivot 2 two units along y from it.
  EXPECT_FLOAT_EQ(model->m_globals[1].m_matrix[3], 5.0f);
  EXPECT_FLOAT_EQ(model->m_globals[2].m_matrix[7], 2.0f);
  // Skin of local pivot 1 (pivot 2 with the bind translation x 1).
  EXPECT_FLOAT_EQ(model->m_meshes[0].m_meshPivots[1].m_matrix[3], 6.0f);
  // Indices past the pivots and meshes do nothing.
  p.ComputeGlobalPivot(3);
  p.ComputeMeshPivots(1);
}

TEST_F(AniPlayerTest, StaticMeshTakesItsGlobalPivotWithoutTheBind) {
  auto m = ChainModel();
  m.meshes[0].locals.resize(1);
  m.meshes[0].locals[0].pos[1] = 9;  // a bind matrix that must not show
  m.meshes[0].groups[0].dlists[0].palette = {0};
  auto model = LoadModel(m);
  ASSERT_TRUE(model);
  EXPECT_FALSE(model->m_meshes[0].m_skinned);
  AniMgr_v4 p(model.get());
  ASSERT_EQ(p.Init(), 0);
  PoseAt(p, 250);
  p.ComputeMeshPivots(0);
  for (int i = 0; i < 16; ++i)
    EXPECT_EQ(model->m_meshes[0].m_meshPivots[0].m_matrix[i], model->m_globals[1].m_matrix[i]) << i;
}

TEST_F(AniPlayerTest, InfluencesBlendSkinMatricesElementByElement) {
  auto m = ChainModel();
  std::vector<content::AnimLocalPivot> locals(6);
  for (int i = 0; i < 6; ++i) {
    locals[i].global = static_cast<int16_t>(i % 3);
    locals[i].pos[0] = static_cast<float>(i);
    locals[i].rot[2] = i == 5 ? 0.6f : 0.0f;
    locals[i].rot[3] = i == 5 ? 0.8f : 1.0f;
  }
  m.meshes[0].locals = locals;
  m.meshes[0].meshPivots = {{{2, 0.25f}, {5, 0.75f}}, {{0, 1.0f}}};
  auto model = LoadModel(m);
  ASSERT_TRUE(model);
  AniMgr_v4 p(model.get());
  ASSERT_EQ(p.Init(), 0);
  PoseAt(p, 300);
  p.ComputeMeshPivots(0);
  const gxAniMesh& mesh = model->m_meshes[0];
  for (int i = 0; i < 16; ++i)
    EXPECT_NEAR(mesh.m_meshPivots[0].m_matrix[i], 0.25f * mesh.m_locals[2].m_skin[i] + 0.75f * mesh.m_locals[5].m_skin[i],
                1e-5)
        << i;
  EXPECT_NE(mesh.m_meshPivots[0].m_matrix[3], 0.0f);
}

TEST_F(AniPlayerTest, PlaceholdersCopyRotationAndLookAt) {
  auto m = ChainModel();
  const float c = 0.8f, s = 0.6f;
  m.clips[0].channels[3] = AnimChannel::Const({0, 0, s, c});  // pivot 1 turned
  m.clips[0].channels[5] = AnimChannel::CopyRot();            // pivot 2 copies it
  auto model = LoadModel(m);
  ASSERT_TRUE(model);
  AniMgr_v4 p(model.get());
  ASSERT_EQ(p.Init(), 0);
  At(0);
  PoseAt(p, 0);
  p.ComputeGlobalPivot(2);
  for (int i : {0, 1, 2, 4, 5, 6, 8, 9, 10})
    EXPECT_FLOAT_EQ(model->m_globals[2].m_matrix[i], model->m_globals[1].m_matrix[i]) << i;

  CMatrix out;
  out.SetTranslation(7, 7, 7);
  p.ComputeRelativePCH(1, &out, false);  // past the placeholders: untouched
  EXPECT_EQ(out[3], 7.0f);
  p.ComputeRelativePCH(0, &out, false);
  EXPECT_EQ(out[3], 0.0f);
  EXPECT_EQ(out[11], 3.0f);
  CMatrix world;
  p.ComputePCH(0, &world, false);
  EXPECT_NEAR(world[11], model->m_globals[2].m_matrix[11] + 3.0f, 1e-5);

  // A look-at pivot aims its axis 0 at a placed camera.
  auto la = ChainModel();
  la.clips[0].channels[5] = AnimChannel::LookAt(1, 0, 2, 2);
  la.clips[0].channels[4] = AnimChannel::Const({0, 0, -20});  // in front of the camera
  auto lmodel = LoadModel(la);
  ASSERT_TRUE(lmodel);
  CCamera& cam = *m_lib->m_camera;
  cam.setPos(0, -50, 0, IPARAM::kImmediate, 0);
  cam.LookAt(0, 0, 0);
  cam.update();
  AniMgr_v4 lp(lmodel.get());
  ASSERT_EQ(lp.Init(), 0);
  PoseAt(lp, 0);
  lp.ComputeGlobalPivot(2);
  // Back in world space the pivot's axis 0 points at the camera from the pivot.
  CMatrix w;
  w.SetMult(cam.GetInverseViewMatrix(), &lmodel->m_globals[2].m_matrix);
  Vector3d axis(w[0], w[4], w[8]);
  Vector3d toCam = cam.GetPosition() - Vector3d(w[3], w[7], w[11]);
  toCam.Normalize();
  EXPECT_NEAR(Vector3d::Dot(axis, toCam), 1.0f, 1e-4);
}

}  // namespace

namespace {

// Played once to its end the player stops; the next switch still saves the pose it
// stopped in (pivot 1 at x = 10), from which the new animation fades.
TEST_F(AniPlayerTest, AStoppedPlayerSavesItsPoseOnTheNextSwitch) {
  auto model = Model(2);
  ASSERT_TRUE(model);
  AniMgr_v4 p(model.get());
  ASSERT_EQ(p.Init(), 0);
  At(0);
  p.SetAnim(0, false, 100);
  At(1500);
  p.UpdateAnim();
  ASSERT_EQ(p.m_playMode, AniMgr_v4::MODE_STOPPED);
  p.m_savedPose[7] = -1.0f;
  At(1600);
  p.SetAnim(1, true, 100);
  // Channels 0 and 1 (3 and 4 values) come first: pivot 1's position starts at value 7.
  EXPECT_FLOAT_EQ(p.m_savedPose[7], 10.0f);
  EXPECT_EQ(p.GetCrtAnim(), 1);
  EXPECT_EQ(p.m_playMode, AniMgr_v4::MODE_LOOP);
}

// The channel table holds 16-bit offsets: 16,386 channels (65,537 values, all but the
// chain's eight of four) do not fit and the model is refused; sixteen channels load and play.
TEST_F(AniPlayerTest, ChannelsPastSixtyFiveThousandValuesAreRefused) {
  const std::vector<float> quat = {0, 0, 0, 1};
  // Past the chain's eight: a second bounding pair (centre, radius) when asked, then quaternions.
  auto withChannels = [&](int count, bool boundingPair) {
    content::AnimModel m = ChainModel();
    if (boundingPair) {
      m.clips[0].channels.push_back(AnimChannel::Const({0, 0, 0}));
      m.clips[0].channels.push_back(AnimChannel::Const({1}));
    }
    while (static_cast<int>(m.clips[0].channels.size()) < count) m.clips[0].channels.push_back(AnimChannel::Const(quat));
    return m;
  };
  {
    kvtest::LogCapture log;
    EXPECT_FALSE(LoadModel(withChannels(16386, false)));
    EXPECT_EQ(log.Count("gxAnimation", "65535"), 1);
  }
  auto model = LoadModel(withChannels(16, true));
  ASSERT_TRUE(model);
  AniMgr_v4 p(model.get());
  ASSERT_EQ(p.Init(), 0);
  At(0);
  p.SetAnim(0, true, 100);
  At(500);
  p.UpdateAnim();
  p.SetAnim(0, true, 100);  // saves the pose of all sixteen channels
  EXPECT_FLOAT_EQ(p.m_savedPose[7], 5.0f);
  // The chain's eight channels hold 25 values, the pair 4 more; the last quaternion's w is value 52.
  EXPECT_FLOAT_EQ(p.m_savedPose[52], 1.0f);
}

}  // namespace
