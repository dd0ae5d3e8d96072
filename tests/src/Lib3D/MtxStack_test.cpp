/*
 * Checks the matrix stacks both alone, set up by InitMatrixStack with a capacity and an id, and
 * inside the Lib3D fixture, where results are read back from OpenGL. The standalone tests go
 * through push, multiply, load and pop, then the refusals at both ends, which log an assertion and
 * leave the stack as it was. The fixture tests show when a matrix is sent: the projection stack
 * sends on push, pop and reset, the first position stack only on LoadCrtMtxInGPU.
 */
#include "Lib3D/MtxStack.h"

#include <GLES/gl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include "Lib3DFixture.h"
#include "support/GLRecorder.h"
#include "support/LogCapture.h"

using kvtest::GLRecorder;
using kvtest::Lib3DTest;
using kvtest::ReadGL;

namespace {

void ExpectMatrixEq(const CMatrix& a, const CMatrix& b) {
  for (int i = 0; i < 16; ++i) EXPECT_FLOAT_EQ(a.m[i], b.m[i]) << "element " << i;
}

CMatrix Translation(float x, float y, float z) {
  CMatrix t;
  t.DefTranslate(x, y, z);
  return t;
}

}  // namespace

TEST(MtxStack, PushMultiplyPopRestoresTheTop) {
  PosMtxStack s;
  ASSERT_EQ(s.InitMatrixStack(4, 5), 0);
  EXPECT_EQ(s.Id(), 5);
  CMatrix t = Translation(1, 2, 3);
  s.ResetStack();
  s.PushMatrix();
  s.MulMatrix(&t);
  // Elements 3, 7 and 11 hold the x, y and z translation, so the first multiply puts 2 here and
  // the second makes z 3 + 3 = 6.
  EXPECT_FLOAT_EQ(s.Top()->m[7], 2.0f);
  s.MulMatrix(&t);  // in the top's frame: translations add
  EXPECT_FLOAT_EQ(s.Top()->m[11], 6.0f);
  s.PopMatrix();
  ExpectMatrixEq(*s.Top(), CMatrix());
  EXPECT_EQ(s.Depth(), 1);

  // Every entry has its transposed copy from the start: loading allocates nothing.
  s.PushMatrix(&t, 0);
  EXPECT_NE(s.Top()->GetScratch(), nullptr);
  s.Load(&t);
  ExpectMatrixEq(*s.Top(), t);
}

TEST(MtxStack, OverflowAndUnderflowAreRefused) {
  kvtest::LogCapture log;
  PosMtxStack single;
  ASSERT_EQ(single.InitMatrixStack(1, 3), 0);
  CMatrix t = Translation(4, 5, 6);
  single.Load(&t);
  single.PushMatrix();
  single.PushMatrix(&t, 0);
  EXPECT_EQ(single.Depth(), 1);
  ExpectMatrixEq(*single.Top(), t);
  // One refusal from each overload of PushMatrix. The log keeps counting through the test, so the
  // projection stack's refusal below makes it 3.
  EXPECT_EQ(log.Count("ASSERT", "src/Lib3D/MtxStack: PushMatrix: 52"), 2);

  TexMtxStack tex;
  ASSERT_EQ(tex.InitMatrixStack(2, 30), 0);
  tex.ResetStack();
  tex.PopMatrix();
  EXPECT_EQ(tex.Depth(), 1);
  ExpectMatrixEq(*tex.Top(), CMatrix());
  EXPECT_EQ(log.Count("ASSERT", "src/Lib3D/MtxStack: PopMatrix: 89"), 1);

  ProjMtxStack proj;
  ASSERT_EQ(proj.InitMatrixStack(2, 0), 0);
  proj.PushMatrix(&t, 1);
  // Capacity 2 is already used up by the entry under the first push, so this push is refused and
  // type 1 stays on top.
  proj.PushMatrix(&t, 0);
  EXPECT_EQ(proj.TopType(), 1);
  proj.PopMatrix();
  proj.PopMatrix();
  EXPECT_EQ(proj.Depth(), 1);
  EXPECT_EQ(proj.TopType(), 0);
  EXPECT_EQ(log.Count("ASSERT", "src/Lib3D/MtxStack: PushMatrix: 52"), 3);
  EXPECT_EQ(log.Count("ASSERT", "src/Lib3D/MtxStack: PopMatrix: 89"), 2);

  GenericMtxStack none;
  // A capacity of 0 fails and leaves no entries, yet the calls after it must still be harmless.
  EXPECT_EQ(none.InitMatrixStack(0, 1), -1);
  none.PushMatrix();
  none.PopMatrix();
  none.MulMatrix(&t);
  EXPECT_EQ(none.Top(), nullptr);
}

TEST_F(Lib3DTest, ProjectionStackKeepsTypesAndLoadsOpenGLOnEveryChange) {
  CMatrix m = Translation(1, 2, 3);
  // The bottom row becomes 0 0 -1 0, as in a perspective matrix, so all 16 elements must survive
  // the trip.
  m.m[14] = -1.0f;
  m.m[15] = 0.0f;
  lib().SetMatrixMode(1);
  ProjMtxStack& proj = lib().m_projStack;
  proj.ResetStack();
  proj.PushMatrix(&m, 1);
  proj.PushMatrix();
  EXPECT_EQ(proj.Depth(), 3);
  EXPECT_EQ(proj.TopType(), 1);
  ExpectMatrixEq(*proj.Top(), m);
  ExpectMatrixEq(ReadGL(GL_PROJECTION_MATRIX), m);

  CMatrix t = Translation(5, 0, 0);
  proj.MulMatrix(&t);  // multiplying alone does not reach OpenGL
  ExpectMatrixEq(ReadGL(GL_PROJECTION_MATRIX), m);
  proj.PopMatrix();
  EXPECT_EQ(proj.TopType(), 1);
  ExpectMatrixEq(ReadGL(GL_PROJECTION_MATRIX), m);
  proj.ResetStack();
  EXPECT_EQ(proj.TopType(), 0);
  ExpectMatrixEq(ReadGL(GL_PROJECTION_MATRIX), CMatrix());
  lib().SetMatrixMode(0);
}

TEST_F(Lib3DTest, OnlyPositionStackZeroReachesOpenGL) {
  CMatrix t = Translation(7, 8, 9);
  lib().SetMatrixMode(0);
  {
    GLRecorder rec;
    lib().m_posStacks[3].Load(&t);
    lib().m_posStacks[3].LoadCrtMtxInGPU();
    lib().m_texStacks[2].LoadCrtMtxInGPU();
    EXPECT_TRUE(rec.Calls().empty());
  }
  PosMtxStack& mv = lib().m_posStacks[0];
  mv.ResetStack();
  mv.PushMatrix(&t, 0);
  ExpectMatrixEq(ReadGL(GL_MODELVIEW_MATRIX), CMatrix());  // only when asked
  mv.LoadCrtMtxInGPU();
  ExpectMatrixEq(ReadGL(GL_MODELVIEW_MATRIX), t);
  EXPECT_EQ(lib().m_texStacks[9].Id(), 57);
  EXPECT_EQ(lib().m_posStacks[8].Capacity(), 1);
}
