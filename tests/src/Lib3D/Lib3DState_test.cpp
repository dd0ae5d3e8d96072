/*
 * Drives the drawing device's state setters and checks them from two sides: the calls GLRecorder
 * logs while it lives, and the values OpenGL reports afterwards. The fixture gives each test a
 * newly initialised device on a shared context, so a test that needs a known state requests it
 * first and starts its recorder after that, which keeps the setup calls out of the counts. Refused
 * requests are checked through the log and the absence of calls. Later tests cover the vertex
 * format registry, the creation of the effects object and the client arrays a device finds and
 * leaves.
 */
#include <GLES/gl.h>
#include <gmock/gmock.h>
#include <gtest/gtest.h>

#include <functional>
#include <limits>

#include "Lib3D/ImageFilter.h"
#include "Lib3DFixture.h"
#include "Win32/Game_Memory.h"
#include "support/GLRecorder.h"
#include "support/LogCapture.h"

using kvtest::GLCall;
using kvtest::GLInt;
using kvtest::GLRecorder;
using kvtest::Lib3DTest;
using ::testing::ElementsAre;
using ::testing::IsEmpty;

namespace {

// One row of the cache test. The arguments are fixed inside set, so calling it again is a true
// repeat. Only glFunction is counted, because a setter may issue other calls beside it, such as
// glEnable.
struct CachedSetter {
  const char* what;
  std::function<void(Lib3D&)> set;
  const char* glFunction;  // the call that must reach OpenGL once per change
};

}  // namespace

// Each cached setter reaches OpenGL once for a repeated request, and again once the
// render state is invalidated.
TEST_F(Lib3DTest, CachedSettersReachOpenGLOnceAndAgainAfterInvalidation) {
  // A row has to ask for something the new device does not already believe to be set; otherwise
  // its first request would be absorbed and the count would be 0.
  const CachedSetter setters[] = {
      {"depth", [](Lib3D& l) { l.SetDepthTest(1, GL_LEQUAL, 1); }, "glDepthFunc"},
      {"blend", [](Lib3D& l) { l.SetBlending(1, GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA); }, "glBlendFunc"},
      {"alpha test", [](Lib3D& l) { l.SetAlphaTest(GL_GREATER, 10); }, "glAlphaFunc"},
      {"culling", [](Lib3D& l) { l.SetCulling(2); }, "glCullFace"},
      {"texture environment", [](Lib3D& l) { l.SetTexEnvMode(0, GL_REPLACE); }, "glTexEnvi"},
  };
  for (const CachedSetter& s : setters) {
    SCOPED_TRACE(s.what);
    // A recorder for each row starts the count at zero, so one setter's calls cannot add to the
    // next one's.
    GLRecorder rec;
    s.set(lib());
    s.set(lib());
    EXPECT_EQ(rec.Count(s.glFunction), 1);
    lib().InvaliadateRenderState();
    s.set(lib());
    s.set(lib());
    // The count runs on from before the invalidation: one call from the first pair and one from
    // the second.
    EXPECT_EQ(rec.Count(s.glFunction), 2);
  }
}

// Invalidation forgets only the render state: client arrays, lighting, materials and the
// clear colour stay trusted.
TEST_F(Lib3DTest, InvalidationKeepsClientArraysLightingMaterialsAndClearColour) {
  const GXColor grey = {128, 128, 128, 255};
  auto setAll = [&] {
    lib().EnableClientStateVertexArray(true);
    lib().EnableClientStateColorArray(true);
    lib().EnableClientStateNormalArray(true);
    lib().EnableLighting(true);
    lib().SetMtlClr(0, grey);
    lib().SetAmbClr(1, grey);
    lib().SetClearColor(grey);
    lib().SetClientActiveTextureARB(GL_TEXTURE1);
  };
  GLRecorder rec;
  setAll();
  const size_t first = rec.Calls().size();
  // Eight setters give seven calls: three arrays, lighting, one material colour, the clear colour
  // and the client's active unit.
  EXPECT_EQ(first, 7u);  // the back face's colour is only cached
  lib().InvaliadateRenderState();
  setAll();
  // The recorder was not cleared, so an unchanged total means the second round issued nothing.
  EXPECT_EQ(rec.Calls().size(), first);
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  EXPECT_TRUE(glIsEnabled(GL_NORMAL_ARRAY));
  EXPECT_EQ(GLInt(GL_CLIENT_ACTIVE_TEXTURE), GL_TEXTURE1);
  lib().SetClientActiveTextureARB(GL_TEXTURE0);
}

TEST_F(Lib3DTest, DepthStateIssuesTestThenMaskThenFunction) {
  // Starts with test, function and mask all different from the next request, so that all three
  // calls have to appear.
  lib().SetDepthTest(0, GL_ALWAYS, 0);
  GLRecorder rec;
  lib().SetDepthTest(1, GL_LEQUAL, 0x101);  // only the low byte is the write flag
  EXPECT_THAT(rec.Calls(), ElementsAre(GLCall{"glEnable", {GL_DEPTH_TEST}}, GLCall{"glDepthMask", {1}},
                                       GLCall{"glDepthFunc", {GL_LEQUAL}}));
  rec.Clear();
  // 0x100 is not zero as a whole, but its low byte is, so writing goes off. Test and function are
  // as before and are not issued again.
  lib().SetDepthTest(1, GL_LEQUAL, 0x100);
  EXPECT_THAT(rec.Calls(), ElementsAre(GLCall{"glDepthMask", {0}}));
}

TEST_F(Lib3DTest, BlendModeTwoIsOnlyCached) {
  // Blending has to be on in OpenGL first: only then can the test tell a mode 2 that leaves it
  // alone from one that switches it off.
  lib().SetBlending(1, GL_ONE, GL_ONE);
  ASSERT_TRUE(glIsEnabled(GL_BLEND));
  GLRecorder rec;
  lib().SetBlending(2, GL_SRC_ALPHA, GL_ONE);
  lib().SetBlending(2, GL_SRC_ALPHA, GL_ONE);
  EXPECT_THAT(rec.Calls(), IsEmpty());
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  // The cache must not take mode 2 for off. OpenGL still has blending enabled, so going to 0 has
  // to issue glDisable; the factors are not sent with it.
  lib().SetBlending(0, GL_SRC_ALPHA, GL_ONE);
  EXPECT_THAT(rec.Calls(), ElementsAre(GLCall{"glDisable", {GL_BLEND}}));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(Lib3DTest, AlphaTestAlwaysDisablesAndOtherFunctionsEnableWithScaledReference) {
  lib().SetAlphaTest(GL_GREATER, 128);
  EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
  EXPECT_EQ(GLInt(GL_ALPHA_TEST_FUNC), GL_GREATER);
  GLfloat ref = 0;
  glGetFloatv(GL_ALPHA_TEST_REF, &ref);
  // The reference is given as a byte and OpenGL takes a fraction, so 128 becomes 128 / 255, about
  // 0.502.
  EXPECT_NEAR(ref, 128.0f / 255.0f, 1e-4);

  // GL_ALWAYS lets all fragments pass, so disabling the test gives the same picture.
  lib().SetAlphaTest(GL_ALWAYS, 128);
  EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
}

TEST_F(Lib3DTest, CullingModes) {
  struct Case {
    int mode;
    bool enabled;
    GLenum face;
  };
  // Rows alternate between on and off, so each one is a real change for the cache. Modes 1, 2 and
  // 3 choose a face; the values outside that range, on either side, switch culling off.
  const Case cases[] = {{1, true, GL_FRONT}, {0, false, 0}, {2, true, GL_BACK},
                        {7, false, 0},       {3, true, GL_FRONT_AND_BACK}, {-1, false, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.mode);
    lib().SetCulling(c.mode);
    EXPECT_EQ(glIsEnabled(GL_CULL_FACE) != 0, c.enabled);
    // The face is compared only while culling is on; the off rows carry a 0 that is no face at
    // all.
    if (c.enabled) {
      EXPECT_EQ(GLInt(GL_CULL_FACE_MODE), static_cast<int>(c.face));
    }
  }
  // 0 and 7 are one state: no second call.
  lib().SetCulling(0);
  GLRecorder rec;
  lib().SetCulling(7);
  EXPECT_THAT(rec.Calls(), IsEmpty());
}

// Both ends of the range are tried: 2 is the first unit too high and -1 lies below the first. Each
// is refused with one assert and without touching OpenGL.
TEST_F(Lib3DTest, TextureEnvironmentOfAUnitAboveOneIsRefused) {
  kvtest::LogCapture log;
  GLRecorder rec;
  lib().SetTexEnvMode(2, GL_MODULATE);
  lib().SetTexEnvMode(-1, GL_MODULATE);
  EXPECT_THAT(rec.Calls(), IsEmpty());
  EXPECT_EQ(log.Count("ASSERT", "src/Lib3D/Lib3D: SetTexEnvMode: 2659"), 2);
}

TEST_F(Lib3DTest, DisableUnusedTexMap) {
  struct Case {
    int n;
    std::vector<GLCall> calls;
  };
  const GLCall unit0{"glActiveTexture", {GL_TEXTURE0}}, unit1{"glActiveTexture", {GL_TEXTURE1}};
  const GLCall off{"glDisable", {GL_TEXTURE_2D}};
  // The argument is the number of units still in use: units from n upwards are switched off, the
  // highest first, so unit 0 ends up active when both go. -1 acts like 0. Unit 1 is already off
  // when the third row runs, yet its calls appear again, so they are not cached.
  const Case cases[] = {
      {2, {}},
      {1, {unit1, off}},
      {0, {unit1, off, unit0, off}},
      {-1, {unit1, off, unit0, off}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.n);
    GLRecorder rec;
    lib().DisableUnusedTexMap(c.n);
    EXPECT_EQ(rec.Calls(), c.calls);
  }
}

TEST_F(Lib3DTest, TextureBindingSkipsOnlyWhileAskedAndSelectsUnits) {
  Texture* const a = reinterpret_cast<Texture*>(0x1000);  // only compared, never read
  GLuint names[2];
  glGenTextures(2, names);

  GLRecorder rec;
  lib().EnableTexName(1, a, names[0], 16);
  EXPECT_THAT(rec.Calls(), ElementsAre(GLCall{"glActiveTexture", {GL_TEXTURE1}}, GLCall{"glEnable", {GL_TEXTURE_2D}},
                                       GLCall{"glBindTexture", {GL_TEXTURE_2D, double(names[0])}}));
  rec.Clear();
  // The unit and its enable are cached, but the bind is repeated as long as m_skipSameBind is not
  // set.
  lib().EnableTexName(1, a, names[0], 16);
  EXPECT_THAT(rec.Calls(), ElementsAre(GLCall{"glBindTexture", {GL_TEXTURE_2D, double(names[0])}}));

  lib().m_skipSameBind = 1;
  rec.Clear();
  lib().EnableTexName(1, a, names[0], 16);
  EXPECT_THAT(rec.Calls(), IsEmpty());
  // Skipping needs the name to match as well as the texture pointer. If the pointer alone decided,
  // the unit would keep names[0].
  lib().EnableTexName(1, a, names[1], 16);  // same texture, another name
  EXPECT_EQ(rec.Count("glBindTexture"), 1);
  // OpenGL answers binding queries for the active unit, which is still unit 1 here.
  EXPECT_EQ(GLInt(GL_TEXTURE_BINDING_2D), static_cast<int>(names[1]));
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));

  // Besides disabling the unit, this clears the device's record of the texture bound there.
  lib().DisableTexMap(1);
  EXPECT_EQ(lib().m_boundTex[1], nullptr);
  EXPECT_FALSE(glIsEnabled(GL_TEXTURE_2D));
  glDeleteTextures(2, names);
}

// The texture-matrix calls select a unit behind the cache; the next bind must still land
// on the unit it names.
TEST_F(Lib3DTest, TextureMatrixCallsDoNotMisdirectTheNextBind) {
  GLuint name;
  glGenTextures(1, &name);
  // Makes unit 0 the one the cache holds as active, so that the translation on unit 1 leaves cache
  // and context disagreeing if nothing corrects it.
  lib().EnableTexName(0, nullptr, 0, 0);
  lib().TranslateTexMatrix(0.5f, 0.25f, 0.0f, 1);
  // The translation has to switch to the texture matrix and back; left there, later model-view
  // calls would change the texture matrix instead.
  EXPECT_EQ(GLInt(GL_MATRIX_MODE), GL_MODELVIEW);
  lib().EnableTexName(0, nullptr, name, 0);
  EXPECT_EQ(GLInt(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
  EXPECT_EQ(GLInt(GL_TEXTURE_BINDING_2D), static_cast<int>(name));

  // The texture matrix is read for the active unit, so the test selects unit 1 itself and returns
  // to unit 0 before it ends. Elements 12 and 13 are the x and y translation in OpenGL's column
  // order.
  glActiveTexture(GL_TEXTURE1);
  GLfloat m[16];
  glGetFloatv(GL_TEXTURE_MATRIX, m);
  EXPECT_FLOAT_EQ(m[12], 0.5f);
  EXPECT_FLOAT_EQ(m[13], 0.25f);
  lib().RestoreTexMatrix(1);
  glGetFloatv(GL_TEXTURE_MATRIX, m);
  EXPECT_FLOAT_EQ(m[12], 0.0f);
  glActiveTexture(GL_TEXTURE0);
  glDeleteTextures(1, &name);
}

// The bound-texture statistic grows on every bind and outgrows 32 bits in a long session.
TEST_F(Lib3DTest, BoundTextureBytesCountPastThirtyTwoBits) {
  // Starts 10 below the 32-bit limit, at 2147483637. Two binds of 1048576 bytes bring it to
  // 2149580789, which a 32-bit counter could not hold. The second bind repeats the first and still
  // counts.
  Game::s_texture_size = std::numeric_limits<int32_t>::max() - 10;
  lib().EnableTexName(0, nullptr, 0, 1 << 20);
  lib().EnableTexName(0, nullptr, 0, 1 << 20);
  EXPECT_EQ(Game::s_texture_size, int64_t(std::numeric_limits<int32_t>::max()) - 10 + (2 << 20));
  // The counter is static and outlives the device, so it is cleared for whatever runs next.
  Game::s_texture_size = 0;
}

TEST_F(Lib3DTest, ViewportAndClipFlipYFromTheLayoutsTopLeft) {
  struct Case {
    int x, y, w, h;
    int glY;
  };
  // OpenGL measures y from the bottom, so its value is 480 - y - h. The second row gives 480 - 20
  // - 50 = 410, and the third, a strip along the bottom edge, gives 0.
  const Case cases[] = {{0, 0, 854, 480, 0}, {10, 20, 100, 50, 410}, {0, 430, 854, 50, 0}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.glY);
    lib().SetViewport(c.x, c.y, c.w, c.h);
    lib().SetClip(c.x, c.y, c.w, c.h);
    GLint vp[4], sc[4];
    glGetIntegerv(GL_VIEWPORT, vp);
    glGetIntegerv(GL_SCISSOR_BOX, sc);
    EXPECT_THAT(vp, ElementsAre(c.x, c.glY, c.w, c.h));
    EXPECT_THAT(sc, ElementsAre(c.x, c.glY, c.w, c.h));
    int x, y, w, h;
    lib().GetClip(&x, &y, &w, &h);
    // The clip reads back in the layout's own coordinates, not the flipped ones OpenGL holds.
    EXPECT_EQ(y, c.y);
  }
  // Viewport and scissor box belong to the shared context and ResetGLState does not touch them, so
  // the full screen is put back here.
  lib().SetViewport(0, 0, OS_SCREEN_W, OS_SCREEN_H);
  lib().SetClip(0, 0, OS_SCREEN_W, OS_SCREEN_H);
}

TEST_F(Lib3DTest, FogTypesColourAndIntervalInFractionsOfTheFarDistance) {
  lib().SetFogType(GXFOG_EXP2);
  EXPECT_EQ(GLInt(GL_FOG_MODE), GL_EXP2);
  lib().SetFogType(3);  // no such mode: only stored
  EXPECT_EQ(GLInt(GL_FOG_MODE), GL_EXP2);
  EXPECT_EQ(lib().m_fogType, 3);
  lib().SetFogType(GXFOG_LINEAR);
  EXPECT_EQ(GLInt(GL_FOG_MODE), GL_LINEAR);
  // The far distance behind these fractions is 20000: a quarter of it is 5000 and half is 10000.
  lib().SetFogInterval(0.25f, 0.5f);
  GLfloat start = 0, end = 0, colour[4];
  glGetFloatv(GL_FOG_START, &start);
  glGetFloatv(GL_FOG_END, &end);
  EXPECT_FLOAT_EQ(start, 5000.0f);
  EXPECT_FLOAT_EQ(end, 10000.0f);
  // Components are bytes divided by 255, so 51 gives 0.2; the alpha, which has no argument, is 1.
  lib().SetFogColor(255, 0, 51);
  glGetFloatv(GL_FOG_COLOR, colour);
  EXPECT_THAT(colour, ElementsAre(1.0f, 0.0f, ::testing::FloatNear(0.2f, 1e-6), 1.0f));
  lib().EnableFog();
  EXPECT_TRUE(glIsEnabled(GL_FOG));
  lib().DisableFog();
  EXPECT_FALSE(glIsEnabled(GL_FOG));
}

TEST_F(Lib3DTest, InitialisationSetsFacesMaterialsClearColourAndBuiltInFormats) {
  EXPECT_EQ(GLInt(GL_FRONT_FACE), GL_CW);
  GLfloat c[4];
  glGetFloatv(GL_COLOR_CLEAR_VALUE, c);
  EXPECT_THAT(c, ElementsAre(1.0f, 1.0f, 1.0f, 1.0f));
  // Init3D registers these two formats itself; the registry test below relies on their ids.
  EXPECT_EQ(lib().m_2DVtxFmt, 1);
  EXPECT_EQ(lib().m_billboardVtxFmt, 2);
  EXPECT_NE(lib().PostProcess(), nullptr);
  EXPECT_NE(lib().m_shaderMgr, nullptr);

  // The material caches are preset so that Init3D's colours reach OpenGL, which keeps one
  // material for both faces.
  Lib3D fresh;
  // Drops an error left by earlier calls, so that the check after Init3D speaks for Init3D alone.
  glGetError();
  GLRecorder rec;
  ASSERT_EQ(fresh.Init3D(), 0);
  // OpenGL ES accepts material colours only for GL_FRONT_AND_BACK and reports an error for a
  // single face.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
  std::vector<GLCall> materials = rec.Calls("glMaterialfv");
  EXPECT_THAT(materials, ElementsAre(GLCall{"glMaterialfv", {GL_FRONT_AND_BACK, GL_AMBIENT, 0, 0, 0, 0}},
                                     GLCall{"glMaterialfv", {GL_FRONT_AND_BACK, GL_DIFFUSE, 1, 1, 1, 1}}));
  fresh.Terminate();
  // The field is read directly because PostProcess() would make a new effects object when there is
  // none.
  EXPECT_EQ(fresh.m_postProcess, nullptr);
}

TEST_F(Lib3DTest, MaterialColoursOfTheFrontFaceReachOpenGL) {
  glGetError();
  lib().SetMtlClr(0, GXColor{255, 0, 51, 255});
  lib().SetAmbClr(0, GXColor{0, 255, 0, 0});
  // The back face is set last on purpose: if it reached OpenGL, it would overwrite the front's
  // diffuse colour read below.
  lib().SetMtlClr(1, GXColor{1, 2, 3, 4});
  GLfloat diffuse[4], ambient[4];
  glGetMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
  glGetMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
  EXPECT_THAT(diffuse, ElementsAre(1.0f, 0.0f, ::testing::FloatNear(0.2f, 1e-6), 1.0f));
  EXPECT_THAT(ambient, ElementsAre(0.0f, 1.0f, 0.0f, 0.0f));
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(Lib3DTest, ForcedColourSwitchesOffOnAnyNegativeComponent) {
  // Fractions are cut off, so 20.5 becomes 20, and values above 255 are held at 255.
  lib().setForcedColor(10.0f, 20.5f, 300.0f, 255.0f);
  EXPECT_EQ(lib().m_forcedColorOn, 1);
  EXPECT_EQ(lib().m_forcedColor, (GXColor{10, 20, 255, 255}));
  // One negative component is enough, even when the other three are valid colours.
  lib().setForcedColor(10.0f, 20.0f, 30.0f, -1.0f);
  EXPECT_EQ(lib().m_forcedColorOn, 0);
}

TEST_F(Lib3DTest, ExtensionNamesMatchOnlyWholeWords) {
  struct Case {
    const char* extensions;
    const char* name;
    int supported;
  };
  // The rows try a name that is only the start, the end or the middle of a longer word, and names
  // that are empty or contain a space. In the row with GL_OES_foo_bar the first hit is only a
  // prefix, so the search has to go on to the whole word behind it.
  const Case cases[] = {
      {"GL_IMG_texture_compression_pvrtc", "GL_IMG_texture_compression_pvrtc", 1},
      {"GL_IMG_texture_compression_pvrtc", "GL_IMG_texture", 0},
      {"GL_IMG_texture_compression_pvrtc", "compression_pvrtc", 0},
      {"GL_IMG_texture_compression_pvrtc", "", 0},
      {"GL_IMG_texture_compression_pvrtc", "GL_IMG_texture compression_pvrtc", 0},
      {"GL_A GL_IMG_texture_compression_pvrtc GL_B", "GL_IMG_texture_compression_pvrtc", 1},
      {"GL_OES_foo_bar GL_OES_foo", "GL_OES_foo", 1},
      {"XGL_OES_foo", "GL_OES_foo", 0},
      {"", "GL_OES_foo", 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.extensions) + " / " + c.name);
    kvtest::FakeGLExtensions fake(c.extensions);
    EXPECT_EQ(gltIsExtSupported(c.name), c.supported);
  }
  EXPECT_EQ(gltIsExtSupported(nullptr), 0);
  // The driver's own string.
  EXPECT_EQ(gltIsExtSupported("GL_EXT_texture_filter_anisotropic"), 1);
}

TEST_F(Lib3DTest, VertexFormatRegistry) {
  const GXVtxAttrFmtList twoD[] = {{GXATTR_POS, GXCNT_POS_XY, GXTYPE_S16, 0},
                                   {GXATTR_CLR0, GXCNT_CLR_RGBA, GXTYPE_RGBA8, 0},
                                   {GXATTR_TEX0, GXCNT_TEX_ST, GXTYPE_F32, 0},
                                   {GXATTR_TEX0 + 1, GXCNT_TEX_ST, GXTYPE_F32, 0},
                                   {GXATTR_TEX0 + 2, GXCNT_TEX_ST, GXTYPE_F32, 0},
                                   {GXATTR_TEX0 + 3, GXCNT_TEX_ST, GXTYPE_F32, 0},
                                   {GXATTR_TEX0 + 4, GXCNT_TEX_ST, GXTYPE_F32, 0},
                                   {GXATTR_TEX0 + 5, GXCNT_TEX_ST, GXTYPE_F32, 0},
                                   {GXATTR_TEX0 + 6, GXCNT_TEX_ST, GXTYPE_F32, 0},
                                   {GXATTR_TEX0 + 7, GXCNT_TEX_ST, GXTYPE_F32, 0},
                                   {GXATTR_END, 0, 0, 0}};
  const GXVtxAttrFmtList posXYShort[] = {{GXATTR_POS, GXCNT_POS_XY, GXTYPE_S16, 0}, {GXATTR_END, 0, 0, 0}};
  const GXVtxAttrFmtList posXYFloat[] = {{GXATTR_POS, GXCNT_POS_XY, GXTYPE_F32, 0}, {GXATTR_END, 0, 0, 0}};
  const GXVtxAttrFmtList billboardColour[] = {{GXATTR_CLR0, GXCNT_CLR_RGBA, GXTYPE_RGBA8, 0},
                                              {GXATTR_POS, GXCNT_POS_XYZ, GXTYPE_F32, 0},
                                              {GXATTR_END, 0, 0, 0}};
  EXPECT_EQ(lib().RegisterVtxFmt(twoD), 1);
  // A list need not equal a format to share its id: this position entry is already part of format
  // 1, so nothing is added.
  EXPECT_EQ(lib().RegisterVtxFmt(posXYShort), 1);
  EXPECT_EQ(lib().RegisterVtxFmt(billboardColour), 2);  // order within the list does not matter
  // Format 1 has the position as shorts and format 2 has three components, so this one needs a new
  // id. The second request finds it again.
  EXPECT_EQ(lib().RegisterVtxFmt(posXYFloat), 3);
  EXPECT_EQ(lib().RegisterVtxFmt(posXYFloat), 3);

  // The starting values differ from the expected answers, so a lookup that wrote nothing would be
  // noticed.
  int cnt = -1, type = -1;
  unsigned char frac = 9;
  EXPECT_EQ(lib().GetVtxAttrFmt(2, GXATTR_POS, &cnt, &type, &frac), 1);
  EXPECT_EQ(cnt, GXCNT_POS_XYZ);
  EXPECT_EQ(type, GXTYPE_F32);
  EXPECT_EQ(frac, 0);
  // Outputs that are not wanted may be null, and an attribute the format lacks is answered with 0.
  EXPECT_EQ(lib().GetVtxAttrFmt(3, GXATTR_NRM, &cnt, nullptr, nullptr), 0);

  // Ids 4 to 7 fill the registry; another new format is refused without a write.
  for (int fraction = 1; fraction <= 4; ++fraction) {
    // The fraction alone makes two formats different, so each round takes a new id: 3 + 1 = 4 up
    // to 3 + 4 = 7.
    const GXVtxAttrFmtList normal[] = {{GXATTR_NRM, 1, GXTYPE_S16, fraction}, {GXATTR_END, 0, 0, 0}};
    EXPECT_EQ(lib().RegisterVtxFmt(normal), 3 + fraction);
  }
  kvtest::LogCapture log;
  const GXVtxAttrFmtList another[] = {{GXATTR_NRM, 1, GXTYPE_F32, 0}, {GXATTR_END, 0, 0, 0}};
  EXPECT_EQ(lib().RegisterVtxFmt(another), -1);
  EXPECT_EQ(lib().m_numVtxFmts, Lib3D::kMaxVtxFmts);
  EXPECT_EQ(log.Count("ASSERT", "src/Lib3D/Lib3D: RegisterVtxFmt: 1697"), 1);
  // Id 8 is the first one past the full registry and is refused like a missing attribute.
  EXPECT_EQ(lib().GetVtxAttrFmt(8, GXATTR_POS, &cnt, &type, &frac), 0);
  // A known one still answers.
  EXPECT_EQ(lib().RegisterVtxFmt(posXYFloat), 3);
}

TEST_F(Lib3DTest, VertexFormatListsOver28EntriesAreRefused) {
  GXVtxAttrFmtList list[Lib3D::kVtxFmtSlot + 1];
  for (int i = 0; i < 28; ++i) list[i] = {GXATTR_TEX0 + i % 8, 1, GXTYPE_F32, i};
  list[28] = {GXATTR_END, 0, 0, 0};
  // 28 entries fit (the repeated attributes disagree, so no format holds them).
  const int fits = lib().RegisterVtxFmt(list);
  EXPECT_EQ(fits, 3);
  // The end marker is stored behind the 28 entries, so a format takes up to 29 places in its slot.
  EXPECT_EQ(lib().m_vtxFmts[3][28].attr, GXATTR_END);

  // A 29th entry takes the end marker's place and the marker moves back by one, which makes the
  // list one too long.
  list[28] = {GXATTR_NRM, 1, GXTYPE_F32, 0};
  list[29] = {GXATTR_END, 0, 0, 0};
  kvtest::LogCapture log;
  EXPECT_EQ(lib().RegisterVtxFmt(list), -1);
  // A refused list leaves the number of formats as it was, ids 0 to 3.
  EXPECT_EQ(lib().m_numVtxFmts, 4);
  EXPECT_EQ(log.Count("ASSERT", "RegisterVtxFmt"), 1);
  EXPECT_EQ(lib().IsVtxSubFormat(list, lib().m_vtxFmts[1]), 0);
}

namespace {
// Fails only requests of exactly the size of the effects object and passes the others on, so the
// rest of the program can still allocate while it is installed.
void* NoEffectsObject(std::size_t n) { return n == sizeof(LibEffects) ? nullptr : M_Alloc_Heap(n); }
}  // namespace

TEST_F(Lib3DTest, AnEffectsObjectThatCannotBeMadeIsLoggedAndMadeOnTheNextAsk) {
  lib().Terminate();  // the effects object goes; the next ask makes it again
  kvtest::LogCapture log;
  g_fAllocator = NoEffectsObject;
  EXPECT_EQ(lib().PostProcess(), nullptr);
  // The failing allocator has to go before the next ask, which would otherwise fail again.
  SetAllocator(nullptr);
  EXPECT_EQ(log.Count("ASSERT", "src/Lib3D/Lib3D: CreatePostProcess: 244"), 1);
  EXPECT_NE(lib().PostProcess(), nullptr);
  // The count stays at 1: the successful second attempt logs nothing.
  EXPECT_EQ(log.Count("ASSERT", "src/Lib3D/Lib3D: CreatePostProcess: 244"), 1);
}

namespace {

// Every client array of units 0 and 1 on, pointing at a small array, and unit 1 the client's
// active one: what a user of the context before the device may leave.
const float kSmallArray[16] = {};
// Texture coordinate arrays exist once per client unit and are set inside the loop, whose order
// leaves unit 1 active; the other arrays exist once. The pointers lead to a static array, so they
// stay valid after the return.
void LeaveArraysOn() {
  for (GLenum unit : {GL_TEXTURE0, GL_TEXTURE1}) {
    glClientActiveTexture(unit);
    glEnableClientState(GL_TEXTURE_COORD_ARRAY);
    glTexCoordPointer(2, GL_FLOAT, 0, kSmallArray);
  }
  for (GLenum array : {GL_VERTEX_ARRAY, GL_COLOR_ARRAY, GL_NORMAL_ARRAY}) glEnableClientState(array);
  glVertexPointer(3, GL_FLOAT, 0, kSmallArray);
  glColorPointer(4, GL_UNSIGNED_BYTE, 0, kSmallArray);
  glNormalPointer(GL_FLOAT, 0, kSmallArray);
}

}  // namespace

// The context outlives a device (games one after another in a process share it): a device
// starts it with every client array off, so that its cache, which believes them off, is
// right (an array left on would be read through the earlier user's pointer by every draw
// that does not use it), and leaves it so, whatever its own draws left on.
TEST_F(Lib3DTest, ADeviceStartsAndLeavesTheClientArraysAsOnAFreshContext) {
  LeaveArraysOn();
  {
    // The inner block ends the device's life before the last check.
    Lib3D device;
    ASSERT_EQ(device.Init3D(), 0);
    EXPECT_TRUE(kvtest::ClientArraysAsFresh()) << "started";
    // Its cache agrees with the context: what it switches on reaches OpenGL.
    device.EnableClientStateColorArray(true);
    EXPECT_TRUE(glIsEnabled(GL_COLOR_ARRAY));
    device.Terminate();
    // Switches the arrays on again after Terminate, so the clean state checked below has to come
    // from the device's destructor.
    LeaveArraysOn();
  }
  EXPECT_TRUE(kvtest::ClientArraysAsFresh()) << "after the device";
}
