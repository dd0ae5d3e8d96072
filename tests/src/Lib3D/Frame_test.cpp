#include <GLES/gl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <cmath>

#include "Lib3D/Camera.h"
#include "Lib3DFixture.h"
#include "support/GLRecorder.h"
#include "support/LogCapture.h"

using kvtest::GLCall;
using kvtest::GLInt;
using kvtest::GLRecorder;
using kvtest::Lib3DTest;
using kvtest::PixelAt;
using kvtest::ReadGL;

namespace {

constexpr uint32_t kWhiteClear = 0xFFFFFF00u;  // the frame clears to white with alpha 0

void ExpectNear(const CMatrix& a, const CMatrix& b) {
  for (int i = 0; i < 16; ++i) EXPECT_NEAR(a.m[i], b.m[i], 1e-5f * (1.0f + std::fabs(b.m[i]))) << "element " << i;
}

// An untextured quad of layout pixels through the 2D model-view, as the 2D batch draws.
void DrawLayoutQuad(Lib3D& lib, short x0, short y0, short x1, short y1, GXColor c) {
  const short pos[12] = {x0, y0, x1, y0, x1, y1, x0, y1, x0, y0, x1, y1};
  unsigned char clr[24];
  for (int i = 0; i < 6; ++i) {
    clr[4 * i] = c.r;
    clr[4 * i + 1] = c.g;
    clr[4 * i + 2] = c.b;
    clr[4 * i + 3] = c.a;
  }
  lib.DisableUnusedTexMap(0);
  lib.EnableClientStateVertexArray(true);
  lib.EnableClientStateColorArray(true);
  glVertexPointer(2, GL_SHORT, 0, pos);
  glColorPointer(4, GL_UNSIGNED_BYTE, 0, clr);
  lib.m_crtStack->LoadCrtMtxInGPU();
  glDrawArrays(GL_TRIANGLES, 0, 6);
}

}  // namespace

// The frame clears to white, and a 2D quad at layout (100, 50)-(200, 100) covers exactly
// those pixels with y running down.
TEST_F(Lib3DTest, FrameClearsToWhiteAndTwoDQuadLandsOnItsLayoutPixels) {
  lib().BeginRendering();
  lib().Begin2DRendering();
  DrawLayoutQuad(lib(), 100, 50, 200, 100, GXColor{255, 0, 0, 255});
  lib().End2DRendering();
  lib().EndRendering();

  const auto screen = kvtest::ReadScreen();
  EXPECT_EQ(PixelAt(screen, 0, 0), kWhiteClear);
  EXPECT_EQ(PixelAt(screen, 853, 479), kWhiteClear);
  EXPECT_EQ(PixelAt(screen, 150, 75), 0xFF0000FFu);
  // Corners inside and the first pixels outside each edge.
  EXPECT_EQ(PixelAt(screen, 100, 50), 0xFF0000FFu);
  EXPECT_EQ(PixelAt(screen, 199, 99), 0xFF0000FFu);
  EXPECT_EQ(PixelAt(screen, 99, 75), kWhiteClear);
  EXPECT_EQ(PixelAt(screen, 200, 75), kWhiteClear);
  EXPECT_EQ(PixelAt(screen, 150, 49), kWhiteClear);
  EXPECT_EQ(PixelAt(screen, 150, 100), kWhiteClear);
  // The mirror position of a y-up mistake stays clear.
  EXPECT_EQ(PixelAt(screen, 150, 480 - 75), kWhiteClear);
}

// Frame bookkeeping: the stacks are back where the frame found them, the depth state of
// the 2D mode is undone, and the scissor test lasts for the frame only.
TEST_F(Lib3DTest, FrameAndTwoDModeBalanceTheStacks) {
  lib().m_perfFaces = 12;
  lib().BeginRendering();
  EXPECT_EQ(lib().m_perfFaces, 0);
  EXPECT_TRUE(glIsEnabled(GL_SCISSOR_TEST));
  EXPECT_EQ(lib().m_projStack.Depth(), 2);
  EXPECT_EQ(lib().m_posStacks[0].Depth(), 2);
  EXPECT_EQ(lib().m_farClip, 20000.0f);
  EXPECT_EQ(GLInt(GL_MATRIX_MODE), GL_MODELVIEW);
  EXPECT_EQ(lib().m_crtStack, &lib().m_posStacks[0]);
  CMatrix perspective;
  perspective.SetPerspective(50.0f, 854.0f / 480.0f, 32.0f, 20000.0f);
  ExpectNear(ReadGL(GL_PROJECTION_MATRIX), perspective);

  lib().Begin2DRendering();
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_EQ(lib().m_projStack.TopType(), 1);
  lib().End2DRendering();
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_EQ(GLInt(GL_DEPTH_FUNC), GL_LEQUAL);
  EXPECT_EQ(lib().m_projStack.TopType(), 0);
  ExpectNear(ReadGL(GL_PROJECTION_MATRIX), perspective);

  lib().EndRendering();
  EXPECT_FALSE(glIsEnabled(GL_SCISSOR_TEST));
  EXPECT_EQ(lib().m_projStack.Depth(), 1);
  EXPECT_EQ(lib().m_posStacks[0].Depth(), 1);
}

// The frame's clear bypasses the clear-colour setter; the cache must still know it, or a
// later request for the colour it held before would be skipped.
TEST_F(Lib3DTest, ClearColourCacheFollowsTheFramesClear) {
  const GXColor opaqueWhite = {255, 255, 255, 255};
  lib().SetClearColor(opaqueWhite);
  lib().BeginRendering();
  lib().SetClearColor(opaqueWhite);
  GLfloat c[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, c);
  EXPECT_EQ(c[3], 1.0f);
  lib().EndRendering();
}

TEST_F(Lib3DTest, HeldTwoDModeIgnoresEnterAndLeave) {
  lib().BeginRendering();
  lib().SetDepthTest(1, GL_LEQUAL, 1);
  lib().m_hold2D = 1;
  GLRecorder rec;
  lib().Begin2DRendering();
  lib().End2DRendering();
  EXPECT_TRUE(rec.Calls().empty());
  EXPECT_EQ(lib().m_projStack.Depth(), 2);
  lib().m_hold2D = 0;
  lib().EndRendering();
}

// Far-clip pairs balance: any number of them in a frame leaves the frame's perspective.
TEST_F(Lib3DTest, FarClipPairsBalanceAndMoveTheFarPlane) {
  kvtest::LogCapture log;
  lib().BeginRendering();
  const CMatrix frame = ReadGL(GL_PROJECTION_MATRIX);
  Vector3d far(0, 0, -15000);
  EXPECT_TRUE(lib().SphereInFrustum(far, 10));
  for (int pair = 0; pair < 10; ++pair) {
    lib().PushFarClip(g_far_clip_reflection());
    EXPECT_EQ(lib().m_farClip, 10000.0f);
    EXPECT_FALSE(lib().SphereInFrustum(far, 10));
    EXPECT_EQ(GLInt(GL_MATRIX_MODE), GL_MODELVIEW);
    lib().PopFarClip();
    EXPECT_TRUE(lib().SphereInFrustum(far, 10));
  }
  EXPECT_EQ(lib().m_projStack.Depth(), 2);
  ExpectNear(ReadGL(GL_PROJECTION_MATRIX), frame);

  lib().PushFarClip(10000.0f);
  CMatrix reflection;
  reflection.SetPerspective(50.0f, 854.0f / 480.0f, 32.0f, 10000.0f);
  ExpectNear(ReadGL(GL_PROJECTION_MATRIX), reflection);
  lib().PopFarClip();
  lib().EndRendering();
  EXPECT_EQ(log.Count("ASSERT"), 0);
}

TEST_F(Lib3DTest, SphereInFrustum) {
  struct Case {
    Vector3d c;
    float r;
    bool visible;
  };
  const Case cases[] = {
      {{0, 0, -100}, 1, true},
      {{0, 0, -30}, 1, false},     // in front of the near plane
      {{0, 0, -20100}, 50, false},  // beyond the far plane
      {{0, 0, -20040}, 50, true},
      {{0, 0, -31.5f}, 1, true},  // straddles the near plane
      {{80, 0, -100}, 1, true},
      {{300, 0, -100}, 1, false},  // right of the view (half-width about 83 at this depth)
      {{-300, 0, -100}, 1, false},
      {{-300, 0, -100}, 250, true},
      {{0, 50, -100}, 1, false},  // above (half-height about 47)
      {{0, -40, -100}, 1, true},
  };
  lib().BeginRendering();
  for (const Case& c : cases) {
    SCOPED_TRACE(::testing::Message() << c.c.x << ", " << c.c.y << ", " << c.c.z << " r " << c.r);
    Vector3d centre = c.c;
    EXPECT_EQ(lib().SphereInFrustum(centre, c.r), c.visible);
  }
  lib().EndRendering();
}

TEST_F(Lib3DTest, FieldOfViewSetsAspectAndPlaneNormals) {
  EXPECT_FLOAT_EQ(lib().GetAspectRatio(), 854.0f / 480.0f);
  lib().SetFOV(90.0f, 2.0f);
  EXPECT_FLOAT_EQ(lib().m_fovRad, 90.0f * 0.017453292f);
  const float s = 1.0f / std::sqrt(2.0f);
  EXPECT_NEAR(lib().m_frustumV[1], s, 1e-6);
  EXPECT_NEAR(lib().m_frustumV[2], -s, 1e-6);
  EXPECT_NEAR(lib().m_frustumH[0], 0.5f / std::sqrt(1.25f), 1e-6);
  EXPECT_NEAR(lib().m_frustumH[2], -1.0f / std::sqrt(1.25f), 1e-6);

  // ApplyFOV rebuilds the projection at once.
  lib().SetRendertargetWidth(100);
  lib().SetRendertargetHeight(200);
  EXPECT_FLOAT_EQ(lib().GetAspectRatio(), 2.0f);
  lib().ApplyFOV();
  CMatrix expected;
  expected.SetPerspective(90.0f, 2.0f, 32.0f, 20000.0f);
  ExpectNear(ReadGL(GL_PROJECTION_MATRIX), expected);
  EXPECT_EQ(GLInt(GL_MATRIX_MODE), GL_MODELVIEW);
}

TEST_F(Lib3DTest, IntersectionComparesWithTheSumOfSquaredRadii) {
  Vector3d a(0, 0, 0), b(4.5f, 0, 0), c(0, 4.0f, 0);
  EXPECT_FALSE(lib().IsIntersectionOccurs(a, b, 3, 3));  // 20.25 is not below 18
  EXPECT_TRUE(lib().IsIntersectionOccurs(a, c, 3, 3));
}

TEST_F(Lib3DTest, PaletteMatricesNeedTheExtensionAndModelViewLoadsTransposed) {
  // This driver has no matrix palette: skinning is the CPU's.
  EXPECT_FALSE(lib().HasMatrixPalette());
  EXPECT_TRUE(lib().SkinningOnCPU());
  CMatrix m;
  m.DefTranslate(1, 2, 3);
  {
    GLRecorder rec;
    lib().SetPaletteMtx(3, &m, true);
    lib().SetPaletteMtx(4, &m, false);
    EXPECT_TRUE(rec.Calls().empty());
    lib().SetPaletteMtx(0, &m, false);
    ASSERT_EQ(rec.Count("glLoadMatrixf"), 1);
    const GLCall load = rec.Calls("glLoadMatrixf")[0];
    EXPECT_EQ(load.args[12], 1.0);  // column order: the translation ends the array
    EXPECT_EQ(load.args[14], 3.0);
  }

  // Where a driver has it, the palette entry is selected before the load.
  static int selected = -1;
  lib().m_glCurrentPaletteMatrixOES = [](GLuint id) { selected = static_cast<int>(id); };
  GLRecorder rec;
  lib().SetPaletteMtx(5, &m, true);
  EXPECT_EQ(selected, 5);
  EXPECT_EQ(rec.Count("glLoadMatrixf"), 1);
  lib().m_glCurrentPaletteMatrixOES = nullptr;
}

TEST_F(Lib3DTest, InitialisationReportsCPUSkinningOncePerProcess) {
  kvtest::LogCapture log;
  Lib3D other, again;
  ASSERT_EQ(other.Init3D(), 0);
  ASSERT_EQ(again.Init3D(), 0);
  EXPECT_TRUE(other.SkinningOnCPU());
  // The fixture's own set-up may already have said it.
  EXPECT_LE(log.Count("Lib3D", "skinning is done on the CPU"), 1);
  kvtest::FakeGLExtensions fake("GL_OES_matrix_palette");
  Lib3D withPalette;
  ASSERT_EQ(withPalette.Init3D(), 0);
  EXPECT_TRUE(withPalette.HasMatrixPalette());
}

TEST_F(Lib3DTest, NormalMatricesTakeTheRotationPart) {
  CMatrix m;
  m.DefRotateZ(0.5f);
  m.SetTranslation(4, 5, 6);
  lib().SetNormalMtx(2, &m, 1.0f);
  EXPECT_FLOAT_EQ(lib().m_normalMtx[2].m[1], m.m[1]);
  EXPECT_FLOAT_EQ(lib().m_normalMtx[2].m[3], 0.0f);
  lib().SetNormalMtx(2, &m, 0.5f);
  EXPECT_FLOAT_EQ(lib().m_normalMtx[2].m[0], 0.5f * m.m[0]);
  kvtest::LogCapture log;
  lib().SetNormalMtx(9, &m, 1.0f);
  EXPECT_EQ(log.Count("ASSERT"), 1);
}

// A billboard faces the camera: seen from 500 units, a 100-unit square lands at the
// screen's centre with the perspective's size.
TEST_F(Lib3DTest, BillboardFacesTheCameraAtTheCentreOfTheScreen) {
  CCamera& cam = *lib().m_camera;
  cam.setPos(0, -500, 0, IPARAM::kImmediate, 0);
  cam.LookAt(0, 0, 0);
  cam.update();
  lib().BeginRendering();
  lib().SetCulling(0);
  lib().DisableUnusedTexMap(0);
  lib().m_crtStack->PushMatrix(cam.GetViewMatrix(), 0);
  lib().m_crtStack->LoadCrtMtxInGPU();
  Vector3d centre(0, 0, 0);
  lib().drawBillboard(GXColor{0, 0, 255, 255}, centre, 100, 100, false, 0, 0, 1, 1, 1);
  lib().m_crtStack->PopMatrix();
  lib().EndRendering();

  const auto screen = kvtest::ReadScreen();
  EXPECT_EQ(PixelAt(screen, 427, 240), 0x0000FFFFu);
  // Half-height 50 at distance 500 with a 50-degree field: 50 / (500 tan 25) of 240 pixels.
  const int half = static_cast<int>(240.0 * 50.0 / (500.0 * std::tan(25.0 * M_PI / 180.0)));
  EXPECT_EQ(PixelAt(screen, 427, 240 - half + 2), 0x0000FFFFu);
  EXPECT_EQ(PixelAt(screen, 427, 240 - half - 3), kWhiteClear);
  EXPECT_EQ(PixelAt(screen, 427 + half + 3, 240), kWhiteClear);

  // Straight above its centre the quad degenerates to a point and draws nothing.
  cam.setPos(0, 0, 500, IPARAM::kImmediate, 0);
  GLRecorder rec;
  lib().drawBillboard(GXColor{0, 0, 255, 255}, centre, 100, 100, true, 0, 0, 1, 1, 1);
  EXPECT_THAT(rec.Calls("glDrawArrays"), ::testing::ElementsAre(GLCall{"glDrawArrays", {GL_TRIANGLES, 0, 6}}));
}

TEST(Lib3DMath, InvSqrtIsCloseAfterOneNewtonStep) {
  for (float x : {1e-6f, 0.25f, 0.7f, 1.0f, 2.0f, 3.0f, 1000.0f, 123456.0f, 1e9f}) {
    const float exact = 1.0f / std::sqrt(x);
    EXPECT_NEAR(InvSqrt(x), exact, 2e-3f * exact) << x;
  }
  EXPECT_EQ(InvSqrt(0.0f), 0.0f);
  EXPECT_EQ(InvSqrt(-4.0f), 0.0f);
  EXPECT_EQ(g_far_clip_transparent(), 19600.0f);
}
