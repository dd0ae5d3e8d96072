/*
 * Checks how a shader table read from an in-memory settings file turns into fixed-function OpenGL
 * ES state. Most tests load a small table built here, call SetShader on the manager and judge the
 * result by reading state back, by recording the calls made or by looking at drawn pixels. The
 * library remembers what it has sent and skips repeats, so many tests change the context behind
 * its back or pass through another shader first, and the order of steps within a test matters. The
 * context outlives each test, so the fixture resets the state the tests depend on. The last test
 * runs the same manager on the demo content's table.
 */
#include "Lib3D/Shader/Shader.h"

#include <GLES/gl.h>
#include <GLES/glext.h>
#include <gtest/gtest.h>

#include <cstdlib>
#include <string>
#include <vector>

#include "IO/File_CNT.h"
#include "Lib3D/Lib3D.h"
#include "content/ByteWriter.h"
#include "content/ShaderSettings.h"
#include "support/MemoryAssets.h"
#include "support/DemoContent.h"
#include "support/GLFixture.h"
#include "support/GLRecorder.h"
#include "support/LogCapture.h"
#include "support/TestDirs.h"

namespace {

using content::ShaderRecord;
using content::MakeUnit;
using content::ShaderUnit;
namespace glc = content::glc;

// Fills the fields of a combine unit with values that differ from OpenGL's initial ones, so a
// field that is sent shows when read back, and one that is held back shows too.
ShaderUnit CombineUnit(int32_t combineRgb) {
  ShaderUnit u = MakeUnit(glc::COMBINE);
  u.combineRgb = combineRgb;
  u.combineAlpha = glc::ADD;
  u.srcRgb[0] = glc::PRIMARY_COLOR;
  u.srcRgb[1] = glc::CONSTANT;
  u.srcRgb[2] = glc::PRIMARY_COLOR;
  u.opRgb[0] = glc::ONE_MINUS_SRC_COLOR;
  u.opRgb[1] = glc::ONE_MINUS_SRC_COLOR;
  u.opRgb[2] = glc::SRC_COLOR;
  u.srcAlpha[0] = glc::CONSTANT;
  u.opAlpha[0] = glc::ONE_MINUS_SRC_ALPHA;
  u.rgbScale = 2;
  u.alphaScale = 4;
  return u;
}

// These are both the positions in the table built by Fixture and the ids passed to SetShader.
// kCount sizes the table and must stay last.
enum {
  kPlain,
  kMaterial,
  kLitNoMaterial,
  kReplace,
  kDot3Rgba,
  kMap255,
  kInterpolate,
  kOwnColor,
  kMaps,
  kThreeUnits,
  kCount
};

// The small table the tests load: one shader for each way a record can be built.
std::vector<ShaderRecord> Fixture() {
  // The table gets its full size at once, so references to its elements stay valid while it is
  // filled. Records start from their defaults: kPlain only adds a unit, so the LEQUAL depth test
  // and back-face culling expected of it are those defaults.
  std::vector<ShaderRecord> t(kCount);
  t[kPlain].units.push_back(MakeUnit(glc::MODULATE));

  ShaderRecord& m = t[kMaterial];
  // Cull value 1 ends up as GL_FRONT, while material face 1 below is recorded as GL_BACK: the two
  // fields number the faces differently.
  m.cull = 1;
  m.colorSource = 7;  // any nonzero value means vertex colours
  m.depthFunc = glc::LESS;
  m.depthMask = 0x100;  // only the low byte counts: writes off
  m.alphaFunc = glc::GREATER;
  m.alphaRef = 0x180;  // low byte 128
  m.blendMode = 1;
  m.blendSrc = glc::SRC_ALPHA;
  m.blendDst = glc::ONE_MINUS_SRC_ALPHA;
  // As with the colour source, a nonzero value other than 1 must switch this on.
  m.lighting = 200;
  m.hasMaterial = true;
  m.material.face = 1;
  m.material.shininess = 40;
  // The bytes are divided by 255 on the way to OpenGL: 51, 102 and 153 become 0.2, 0.4 and 0.6.
  const uint8_t amb[4] = {51, 102, 153, 255}, dif[4] = {255, 0, 0, 128}, shine[4] = {0, 255, 0, 255},
                emi[4] = {0, 0, 255, 51};
  for (int i = 0; i < 4; ++i) {
    m.material.ambient[i] = amb[i];
    m.material.diffuse[i] = dif[i];
    m.material.specular[i] = shine[i];
    m.material.emission[i] = emi[i];
  }

  // Lighting without a material: SetShader still enables lighting but logs an assert.
  t[kLitNoMaterial].lighting = 1;
  t[kReplace].units.push_back(CombineUnit(glc::REPLACE));
  t[kDot3Rgba].units.push_back(CombineUnit(glc::DOT3_RGBA));
  t[kMap255].units.push_back(MakeUnit(glc::ADD, 255, 255));

  // The only two-unit shader here with a combine unit: unit 0 modulates, and unit 1 interpolates
  // with its own constant colour. Applying it leaves unit 1 selected, which later tests use.
  t[kInterpolate].units.push_back(MakeUnit(glc::MODULATE));
  ShaderUnit in = CombineUnit(glc::INTERPOLATE);
  in.map = 1;
  in.coordSet = 1;
  in.hasColor = true;
  in.color[0] = 255, in.color[1] = 255, in.color[2] = 255, in.color[3] = 200;
  t[kInterpolate].units.push_back(in);

  ShaderRecord& c = t[kOwnColor];
  c.hasColor = true;
  c.color[0] = 51, c.color[1] = 102, c.color[2] = 153, c.color[3] = 204;
  // Culls both faces, so the test that draws with this shader has to switch culling off first.
  c.cull = 3;

  // Stage 7 and set 3 are high on purpose, to test what happens when a mesh has fewer of them.
  t[kMaps].units.push_back(MakeUnit(glc::MODULATE, 7, 3));
  t[kMaps].units.push_back(MakeUnit(glc::MODULATE, 1, 1));

  for (int i = 0; i < 3; ++i) t[kThreeUnits].units.push_back(MakeUnit(glc::ADD, static_cast<uint8_t>(i)));
  return t;
}

// A failed query leaves the variable untouched, so an unlikely start value keeps an error from
// passing as a real answer.
int GetInt(GLenum what) {
  GLint v = -12345;
  glGetIntegerv(what, &v);
  return v;
}

// Reads the unit that is active at the moment, so callers select the unit they mean first.
int TexEnv(GLenum what) {
  GLint v = -12345;
  glGetTexEnviv(GL_TEXTURE_ENV, what, &v);
  return v;
}

// Room for four values, the most asked for here. A query with a single answer, such as the alpha
// reference, fills only the first.
std::vector<float> GetFloats(GLenum what) {
  std::vector<float> v(4, -1.0f);
  glGetFloatv(what, v.data());
  return v;
}

// OpenGL answers this query for one face at a time, so callers ask for front and back separately.
std::vector<float> MaterialOf(GLenum face, GLenum what) {
  std::vector<float> v(4, -1.0f);
  glGetMaterialfv(face, what, v.data());
  return v;
}

// Needed inside the macro below: the preprocessor would split a braced list at its commas, but not
// a call in parentheses.
std::vector<float> V4(float r, float g, float b, float a) { return {r, g, b, a}; }

// Copies both arguments first so each is evaluated once, and wraps the body so that it acts as a
// single statement. Both sides must have at least four components.
#define EXPECT_V4_NEAR(actual, expected)                                               \
  do {                                                                                 \
    std::vector<float> a_ = (actual), e_ = (expected);                                 \
    for (int i_ = 0; i_ < 4; ++i_) EXPECT_NEAR(a_[i_], e_[i_], 1e-5f) << "component " << i_; \
  } while (0)

// Puts the texture environment of both units back to OpenGL's initial values.
void ResetTexEnv() {
  // Counts down so that unit 0 is the active one at the end.
  for (int unit = 1; unit >= 0; --unit) {
    glActiveTexture(GL_TEXTURE0 + unit);
    glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_RGB, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_MODULATE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_RGB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_PREVIOUS);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC2_RGB, GL_CONSTANT);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND0_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_COLOR);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, GL_SRC_ALPHA);
    const float zero[4] = {0, 0, 0, 0};
    glTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, zero);
  }
}

// Owns the library for the length of one test. The manager pointer is taken from the library and
// is not deleted here.
class ShaderTest : public kvtest::GLTest {
 protected:
  void SetUp() override {
    GLTest::SetUp();
    // A fatal failure in the base SetUp returns only from that function, so it has to be checked
    // before going on.
    if (HasFatalFailure()) return;
    // One context serves the whole process: start every test from OpenGL's initial state,
    // which is what a new drawing layer assumes.
    glDisable(GL_LIGHTING);
    glDepthMask(GL_TRUE);
    glDisableClientState(GL_COLOR_ARRAY);
    glColor4f(1, 1, 1, 1);
    ResetTexEnv();
    m_lib = new Lib3D();
    // Set before Init3D, so that start-up code going through the global pointer finds this
    // instance.
    g_pLib3D = m_lib;
    ASSERT_EQ(m_lib->Init3D(), 0);
    ASSERT_NE(m_lib->m_shaderMgr, nullptr);
    m_mgr = m_lib->m_shaderMgr;
    // Start-up's own errors are not this test's (OpenGL ES takes materials for both faces only).
    while (glGetError() != GL_NO_ERROR) {
    }
  }
  void TearDown() override {
    // These are static and outlive the test: without the reset, a colour set by one test would
    // tint the next.
    Shader::staticForcedR = Shader::staticForcedG = Shader::staticForcedB = Shader::staticForcedA = 1.0f;
    // The library is deleted while the global pointer still refers to it, and the pointer is
    // cleared right after so that nothing reaches the dead object.
    delete m_lib;
    g_pLib3D = nullptr;
    GLTest::TearDown();
  }
  // Called by the tests and not by SetUp, because some of them need a manager without a table or
  // with another one.
  void LoadFixture() {
    m_assets.Add(ShaderMgr::kSettingsFile, content::WriteShaderSettings(Fixture()));
    ASSERT_EQ(m_mgr->LoadShaders(), 0);
    ASSERT_EQ(m_mgr->m_numShaders, kCount);
  }

  // Starts capturing before SetUp runs, so tests clear it before they count entries.
  kvtest::LogCapture m_log;
  kvtest::MemoryAssets m_assets;
  Lib3D* m_lib = nullptr;
  ShaderMgr* m_mgr = nullptr;
};

}  // namespace

TEST_F(ShaderTest, PlainAndMaterialShadersReachTheContext) {
  LoadFixture();
  ASSERT_NE(m_mgr->SetShader(kPlain), nullptr);
  EXPECT_EQ(m_mgr->m_crtShaderId, kPlain);
  EXPECT_EQ(m_mgr->GetShader(kPlain)->m_id, kPlain);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_EQ(GetInt(GL_DEPTH_FUNC), GL_LEQUAL);
  EXPECT_EQ(GetInt(GL_DEPTH_WRITEMASK), GL_TRUE);
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_FALSE(glIsEnabled(GL_ALPHA_TEST));
  EXPECT_TRUE(glIsEnabled(GL_CULL_FACE));
  EXPECT_EQ(GetInt(GL_CULL_FACE_MODE), GL_BACK);
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  EXPECT_FALSE(glIsEnabled(GL_COLOR_ARRAY));
  EXPECT_EQ(GetInt(GL_ACTIVE_TEXTURE), GL_TEXTURE0);
  EXPECT_EQ(TexEnv(GL_TEXTURE_ENV_MODE), GL_MODULATE);

  // Applied in order: depth, blending, alpha test, colour, culling, lighting and material.
  m_lib->InvaliadateRenderState();
  // Recording starts after the cached state was dropped, so the list also holds calls for state
  // that kPlain had already set, such as enabling the depth test.
  kvtest::GLRecorder rec;
  ASSERT_NE(m_mgr->SetShader(kMaterial), nullptr);
  std::vector<std::string> order;
  // Runs of the same function collapse into one entry: the four glMaterialfv calls appear once in
  // the order and are counted separately below.
  for (const kvtest::GLCall& c : rec.Calls())
    if (order.empty() || order.back() != c.fn) order.push_back(c.fn);
  EXPECT_EQ(order, (std::vector<std::string>{"glEnable", "glDepthMask", "glDepthFunc", "glEnable", "glBlendFunc",
                                             "glEnable", "glAlphaFunc", "glEnableClientState", "glEnable",
                                             "glCullFace", "glEnable", "glMaterialfv", "glMaterialf"}));
  EXPECT_EQ(rec.Count("glMaterialfv"), 4);
  EXPECT_EQ(m_mgr->m_crtShaderId, kMaterial);
  EXPECT_TRUE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_EQ(GetInt(GL_DEPTH_FUNC), GL_LESS);
  EXPECT_EQ(GetInt(GL_DEPTH_WRITEMASK), GL_FALSE);
  EXPECT_TRUE(glIsEnabled(GL_BLEND));
  EXPECT_EQ(GetInt(GL_BLEND_SRC), GL_SRC_ALPHA);
  EXPECT_EQ(GetInt(GL_BLEND_DST), GL_ONE_MINUS_SRC_ALPHA);
  EXPECT_TRUE(glIsEnabled(GL_ALPHA_TEST));
  EXPECT_EQ(GetInt(GL_ALPHA_TEST_FUNC), GL_GREATER);
  EXPECT_NEAR(GetFloats(GL_ALPHA_TEST_REF)[0], 128.0f / 255.0f, 1e-6f);
  EXPECT_EQ(GetInt(GL_CULL_FACE_MODE), GL_FRONT);
  EXPECT_TRUE(glIsEnabled(GL_COLOR_ARRAY));
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  // Recorded as a back-face material, applied to both faces.
  EXPECT_EQ(m_mgr->GetShader(kMaterial)->m_material->m_face, GL_BACK);
  for (GLenum face : {GL_FRONT, GL_BACK}) {
    EXPECT_V4_NEAR(MaterialOf(face, GL_AMBIENT), V4(0.2f, 0.4f, 0.6f, 1.0f));
    EXPECT_V4_NEAR(MaterialOf(face, GL_DIFFUSE), V4(1.0f, 0.0f, 0.0f, 128.0f / 255.0f));
    EXPECT_V4_NEAR(MaterialOf(face, GL_SPECULAR), V4(0.0f, 1.0f, 0.0f, 1.0f));
    EXPECT_V4_NEAR(MaterialOf(face, GL_EMISSION), V4(0.0f, 0.0f, 1.0f, 0.2f));
    EXPECT_EQ(MaterialOf(face, GL_SHININESS)[0], 40.0f);
  }
  // No unit of its own: unit 0 keeps the plain shader's environment.
  EXPECT_EQ(TexEnv(GL_TEXTURE_ENV_MODE), GL_MODULATE);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderTest, LightingNeedsAMaterialAndGivesWayToTheUnlitFlag) {
  LoadFixture();
  // A colour no shader in the table uses: as long as it reads back unchanged, no material was
  // sent.
  const float marker[4] = {0.25f, 0.25f, 0.25f, 1.0f};
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, marker);

  m_log.Clear();
  m_mgr->SetShader(kLitNoMaterial);
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  EXPECT_EQ(m_log.Count("ASSERT", "src/Lib3D/Shader/Shader: Set: 252"), 1);
  EXPECT_V4_NEAR(MaterialOf(GL_FRONT, GL_AMBIENT), V4(0.25f, 0.25f, 0.25f, 1.0f));

  Shader* lit = m_mgr->GetShader(kMaterial);
  // The flag is set on the loaded shader itself. With it on, SetShader applies neither lighting
  // nor the material, so the marker must survive.
  lit->m_unlit = 1;
  m_mgr->SetShader(kMaterial);
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  EXPECT_V4_NEAR(MaterialOf(GL_FRONT, GL_AMBIENT), V4(0.25f, 0.25f, 0.25f, 1.0f));
  lit->m_unlit = 0;
  // The detour is needed because setting the current shader again does nothing, and the cleared
  // flag would go unnoticed.
  m_mgr->SetShader(kPlain);
  m_mgr->SetShader(kMaterial);
  EXPECT_TRUE(glIsEnabled(GL_LIGHTING));
  EXPECT_V4_NEAR(MaterialOf(GL_FRONT, GL_AMBIENT), V4(0.2f, 0.4f, 0.6f, 1.0f));
}

TEST_F(ShaderTest, CombineUnitsSendOnlyTheirFields) {
  LoadFixture();
  // Marker values that a combine unit of these shaders must not overwrite.
  auto mark = [] {
    // Written straight to OpenGL, past the library's cache. The environment mode is left out,
    // since the checks below depend on the cache still knowing it.
    glActiveTexture(GL_TEXTURE0);
    glTexEnvi(GL_TEXTURE_ENV, GL_COMBINE_ALPHA, GL_SUBTRACT);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC1_RGB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND1_RGB, GL_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC2_RGB, GL_TEXTURE);
    glTexEnvi(GL_TEXTURE_ENV, GL_OPERAND2_RGB, GL_ONE_MINUS_SRC_ALPHA);
    glTexEnvi(GL_TEXTURE_ENV, GL_SRC0_ALPHA, GL_PREVIOUS);
  };

  mark();
  // The parameter name is the second argument of glTexEnvi. Listing only the names shows which
  // fields were sent and in what order.
  auto pnames = [](const kvtest::GLRecorder& r) {
    std::vector<int> out;
    for (const kvtest::GLCall& c : r.Calls("glTexEnvi")) out.push_back(static_cast<int>(c.args[1]));
    return out;
  };
  kvtest::GLRecorder rec;
  // REPLACE takes a single source, so only source 0 and its operand go out, and the markers on
  // sources 1 and 2 must survive.
  m_mgr->SetShader(kReplace);
  EXPECT_EQ(pnames(rec), (std::vector<int>{GL_TEXTURE_ENV_MODE, GL_COMBINE_RGB, GL_COMBINE_ALPHA, GL_SRC0_RGB,
                                           GL_OPERAND0_RGB}));
  glActiveTexture(GL_TEXTURE0);
  EXPECT_EQ(TexEnv(GL_TEXTURE_ENV_MODE), GL_COMBINE);
  EXPECT_EQ(TexEnv(GL_COMBINE_RGB), GL_REPLACE);
  EXPECT_EQ(TexEnv(GL_COMBINE_ALPHA), GL_ADD);
  EXPECT_EQ(TexEnv(GL_SRC0_RGB), GL_PRIMARY_COLOR);
  EXPECT_EQ(TexEnv(GL_OPERAND0_RGB), GL_ONE_MINUS_SRC_COLOR);
  EXPECT_EQ(TexEnv(GL_SRC1_RGB), GL_TEXTURE);
  EXPECT_EQ(TexEnv(GL_OPERAND1_RGB), GL_SRC_ALPHA);
  EXPECT_EQ(TexEnv(GL_SRC2_RGB), GL_TEXTURE);
  // Alpha sources, operands and the scales are read but never sent.
  EXPECT_EQ(TexEnv(GL_SRC0_ALPHA), GL_PREVIOUS);
  EXPECT_EQ(TexEnv(GL_RGB_SCALE), 1);
  EXPECT_EQ(TexEnv(GL_ALPHA_SCALE), 1);
  const Shader* rep = m_mgr->GetShader(kReplace);
  EXPECT_EQ(rep->m_units[0].m_srcAlpha[0], GL_CONSTANT);
  EXPECT_EQ(rep->m_units[0].m_opAlpha[0], GL_ONE_MINUS_SRC_ALPHA);
  EXPECT_EQ(rep->m_units[0].m_rgbScale, 2.0f);
  EXPECT_EQ(rep->m_units[0].m_alphaScale, 4.0f);

  mark();
  // The marking calls above were recorded too, so they are dropped before the shader is applied.
  rec.Clear();
  m_mgr->SetShader(kDot3Rgba);
  // The environment mode is already COMBINE: the cache keeps that call away.
  EXPECT_EQ(pnames(rec), (std::vector<int>{GL_COMBINE_RGB, GL_SRC0_RGB, GL_OPERAND0_RGB, GL_SRC1_RGB,
                                           GL_OPERAND1_RGB}));
  glActiveTexture(GL_TEXTURE0);
  EXPECT_EQ(TexEnv(GL_COMBINE_RGB), GL_DOT3_RGBA);
  // DOT3_RGBA writes alpha along with the colour, so no alpha combiner is sent and the marker
  // stays, although the record asks for ADD.
  EXPECT_EQ(TexEnv(GL_COMBINE_ALPHA), GL_SUBTRACT);
  EXPECT_EQ(TexEnv(GL_SRC0_RGB), GL_PRIMARY_COLOR);
  EXPECT_EQ(TexEnv(GL_SRC1_RGB), GL_CONSTANT);
  EXPECT_EQ(TexEnv(GL_OPERAND1_RGB), GL_ONE_MINUS_SRC_COLOR);
  EXPECT_EQ(TexEnv(GL_SRC2_RGB), GL_TEXTURE);

  glActiveTexture(GL_TEXTURE1);
  // INTERPOLATE takes three sources, so this marker on source 2 must be overwritten, unlike in the
  // two cases above.
  glTexEnvi(GL_TEXTURE_ENV, GL_SRC2_RGB, GL_TEXTURE);
  m_mgr->SetShader(kInterpolate);
  EXPECT_EQ(GetInt(GL_ACTIVE_TEXTURE), GL_TEXTURE1);
  EXPECT_EQ(TexEnv(GL_TEXTURE_ENV_MODE), GL_COMBINE);
  EXPECT_EQ(TexEnv(GL_COMBINE_RGB), GL_INTERPOLATE);
  EXPECT_EQ(TexEnv(GL_SRC1_RGB), GL_CONSTANT);
  EXPECT_EQ(TexEnv(GL_SRC2_RGB), GL_PRIMARY_COLOR);
  EXPECT_EQ(TexEnv(GL_OPERAND2_RGB), GL_SRC_COLOR);
  std::vector<float> env(4);
  glGetTexEnvfv(GL_TEXTURE_ENV, GL_TEXTURE_ENV_COLOR, env.data());
  EXPECT_V4_NEAR(env, V4(1, 1, 1, 200.0f / 255.0f));
  glActiveTexture(GL_TEXTURE0);
  // Unit 0 was left in COMBINE by the shader before, so this also shows that the first unit of the
  // new shader was applied.
  EXPECT_EQ(TexEnv(GL_TEXTURE_ENV_MODE), GL_MODULATE);
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}

TEST_F(ShaderTest, UnitWithMap255IsLeftAlone) {
  LoadFixture();
  // Unit 1 is selected by hand before recording, so a stray selection would show in the call count
  // and in the active unit alike.
  glActiveTexture(GL_TEXTURE1);
  kvtest::GLRecorder rec;
  m_mgr->SetShader(kMap255);
  EXPECT_EQ(rec.Count("glActiveTexture"), 0);
  EXPECT_EQ(rec.Count("glTexEnvi"), 0);
  EXPECT_EQ(rec.Count("glTexEnvfv"), 0);
  EXPECT_EQ(GetInt(GL_ACTIVE_TEXTURE), GL_TEXTURE1);
  glActiveTexture(GL_TEXTURE0);
  EXPECT_EQ(TexEnv(GL_TEXTURE_ENV_MODE), GL_MODULATE);
  EXPECT_EQ(m_lib->m_texEnvMode[0], -1);  // not even the cache saw it
}

TEST_F(ShaderTest, SameShaderTwiceAppliesNothingTheSecondTime) {
  LoadFixture();
  // Zero is a valid forced colour, while -1 switches forcing off. Repeats must stay silent with
  // forcing on as well.
  m_lib->setForcedColor(0.0f, 0.0f, 0.0f, 255.0f);
  for (int id : {static_cast<int>(kMaterial), static_cast<int>(kInterpolate), static_cast<int>(kOwnColor)}) {
    m_mgr->SetShader(id);
    // Created after the first SetShader, so it sees only the repeated one.
    kvtest::GLRecorder rec;
    EXPECT_EQ(m_mgr->SetShader(id), m_mgr->GetShader(id));
    // The message is built only when the check fails, so the first call is not looked up in an
    // empty list.
    EXPECT_EQ(rec.Calls().size(), 0u) << "shader " << id << ", first call " << rec.Calls()[0];
  }
  m_lib->setForcedColor(-1, -1, -1, -1);

  m_mgr->SetShader(kMaterial);
  // Change what the shader set behind the manager's back: a second SetShader must not notice.
  glDisable(GL_DEPTH_TEST);
  glDisable(GL_BLEND);
  glDisable(GL_LIGHTING);
  glColor4f(0.5f, 0.5f, 0.5f, 0.5f);
  const float grey[4] = {0.1f, 0.1f, 0.1f, 1.0f};
  glMaterialfv(GL_FRONT_AND_BACK, GL_AMBIENT, grey);
  EXPECT_EQ(m_mgr->SetShader(kMaterial), m_mgr->GetShader(kMaterial));
  EXPECT_FALSE(glIsEnabled(GL_DEPTH_TEST));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
  EXPECT_FALSE(glIsEnabled(GL_LIGHTING));
  EXPECT_V4_NEAR(GetFloats(GL_CURRENT_COLOR), V4(0.5f, 0.5f, 0.5f, 0.5f));
  EXPECT_V4_NEAR(MaterialOf(GL_FRONT, GL_AMBIENT), V4(0.1f, 0.1f, 0.1f, 1.0f));

  // Through another shader and back, the material and colour are sent again.
  m_mgr->SetShader(kPlain);
  m_mgr->SetShader(kMaterial);
  EXPECT_V4_NEAR(MaterialOf(GL_FRONT, GL_AMBIENT), V4(0.2f, 0.4f, 0.6f, 1.0f));
}

TEST_F(ShaderTest, NumbersOutsideTheTable) {
  LoadFixture();
  // Ids outside the table are replaced by 2, and ids inside it come back unchanged.
  EXPECT_EQ(m_mgr->ValidateShader(-1), 2);
  EXPECT_EQ(m_mgr->ValidateShader(kCount), 2);
  EXPECT_EQ(m_mgr->ValidateShader(0), 0);
  EXPECT_EQ(m_mgr->ValidateShader(kCount - 1), kCount - 1);

  m_mgr->SetShader(kPlain);
  m_log.Clear();
  for (int id : {-1, static_cast<int>(kCount), 1 << 30}) {
    EXPECT_EQ(m_mgr->GetShader(id), nullptr) << id;
    EXPECT_EQ(m_mgr->SetShader(id), nullptr) << id;
  }
  // Three bad ids give three entries for each function: SetShader reports a bad id itself and does
  // not add a GetShader entry.
  EXPECT_EQ(m_log.Count("ASSERT", "src/Lib3D/Shader/Shader: GetShader: 889"), 3);
  EXPECT_EQ(m_log.Count("ASSERT", "src/Lib3D/Shader/Shader: SetShader: 845"), 3);
  // A refused id leaves the current shader and its state in place.
  EXPECT_EQ(m_mgr->m_crtShaderId, kPlain);
  EXPECT_EQ(m_mgr->GetCurrentShader(), m_mgr->GetShader(kPlain));
  EXPECT_FALSE(glIsEnabled(GL_BLEND));
}

TEST_F(ShaderTest, TextureStagesAndCoordinateSetsOfUnits) {
  LoadFixture();
  const Shader* maps = m_mgr->GetShader(kMaps);  // unit 0: map 7, set 3; unit 1: map 1, set 1
  const Shader* one = m_mgr->GetShader(kInterpolate);  // unit 0: map 0; unit 1: map 1, set 1
  const Shader* none = m_mgr->GetShader(kOwnColor);
  EXPECT_EQ(maps->GetTexMapNum(), 2);
  EXPECT_EQ(none->GetTexMapNum(), 0);
  // Here n is how many stages or coordinate sets the mesh has. A stage that does not fit falls
  // back to the last one, n - 1, while a set that does not fit gives -1.
  struct Case {
    const Shader* s;
    int unit, n, map, coord;
  } cases[] = {
      {one, 1, 4, 1, 1},    // the unit's own stage and set
      {maps, 0, 4, 3, -1},  // stage 7 of a four-stage mesh: the last; set 3 of 4 is fine below
      {maps, 1, 4, 1, 1},
      {maps, 2, 4, 3, -1},  // no third unit
      {maps, -1, 4, 3, -1},
      {maps, 2, 2, 1, -1},
      {none, 0, 3, 2, -1},
      {maps, 1, 1, 0, -1},  // stage 1 of a one-stage mesh: stage 0; set 1 of 1: none
  };
  for (const Case& c : cases) {
    EXPECT_EQ(c.s->GetTexMap(c.unit, c.n), c.map) << "unit " << c.unit << " of " << c.n;
    // The set expected for unit 0 of kMaps depends on the count, so the two checks after the loop
    // cover it: set 3 exists among four sets but not among three.
    if (c.s != maps || c.unit != 0) {
      EXPECT_EQ(c.s->GetTexCoord(c.unit, c.n), c.coord) << "unit " << c.unit;
    }
  }
  EXPECT_EQ(maps->GetTexCoord(0, 4), 3);
  EXPECT_EQ(maps->GetTexCoord(0, 3), -1);
}

TEST_F(ShaderTest, ColourComesFromForcedOwnOrStaticColour) {
  LoadFixture();
  // No vertex colours and no colour of its own: the static colour.
  Shader::staticForcedR = 0.25f;
  Shader::staticForcedG = 0.5f;
  Shader::staticForcedB = 0.75f;
  Shader::staticForcedA = 1.0f;
  m_mgr->SetShader(kPlain);
  EXPECT_V4_NEAR(GetFloats(GL_CURRENT_COLOR), V4(0.25f, 0.5f, 0.75f, 1.0f));

  // Its own colour wins over the static colour, and the forced colour over its own.
  m_mgr->SetShader(kOwnColor);
  EXPECT_V4_NEAR(GetFloats(GL_CURRENT_COLOR), V4(0.2f, 0.4f, 0.6f, 0.8f));
  m_lib->setForcedColor(255.0f, 0.0f, 51.0f, 255.0f);
  m_mgr->SetShader(kPlain);
  EXPECT_V4_NEAR(GetFloats(GL_CURRENT_COLOR), V4(0.25f, 0.5f, 0.75f, 1.0f));  // forcing needs a colour
  // kPlain was set in between, so this is a real change of shader and the forced colour is picked
  // up.
  m_mgr->SetShader(kOwnColor);
  EXPECT_V4_NEAR(GetFloats(GL_CURRENT_COLOR), V4(1.0f, 0.0f, 0.2f, 1.0f));
  m_lib->setForcedColor(-1, -1, -1, -1);

  // Vertex colours and no colour of its own: no colour call at all.
  glColor4f(0.5f, 0.5f, 0.5f, 0.5f);
  m_mgr->SetShader(kMaterial);
  EXPECT_V4_NEAR(GetFloats(GL_CURRENT_COLOR), V4(0.5f, 0.5f, 0.5f, 0.5f));
}

TEST_F(ShaderTest, ForcedColourReachesThePixels) {
  LoadFixture();
  glViewport(0, 0, kvtest::kScreenW, kvtest::kScreenH);
  glClearColor(0, 0, 0, 1);
  glClearDepthf(1.0f);
  glDepthMask(GL_TRUE);  // a clear leaves the depth buffer alone while writes are off
  glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
  // The calls above went straight to OpenGL, so the library must forget what it believes is set
  // before it applies a shader.
  m_lib->InvaliadateRenderState();
  // With both matrices at identity, the vertices below are already clip coordinates: x from -1 to
  // 0 is the left half of the screen and 0 to 1 the right half.
  glMatrixMode(GL_PROJECTION);
  glLoadIdentity();
  glMatrixMode(GL_MODELVIEW);
  glLoadIdentity();
  // Texturing off on both units, so the pixels show the plain colour. Unit 0 comes last and stays
  // selected.
  for (int unit = 1; unit >= 0; --unit) m_lib->DisableTexMap(unit);
  const float left[] = {-1, -1, 0, -1, 1, 0, 0, -1, 0, 0, 1, 0};
  const float right[] = {0, -1, 0, 0, 1, 0, 1, -1, 0, 1, 1, 0};
  m_lib->EnableClientStateVertexArray(true);
  m_mgr->GetShader(kOwnColor)->m_cull = 0;  // its record culls both faces
  m_mgr->SetShader(kOwnColor);
  glVertexPointer(3, GL_FLOAT, 0, left);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  m_lib->setForcedColor(0.0f, 255.0f, 0.0f, 255.0f);
  // Without this change of shader the second SetShader would be skipped and the forced colour
  // would not be sent.
  m_mgr->SetShader(kPlain);
  m_mgr->SetShader(kOwnColor);
  glVertexPointer(3, GL_FLOAT, 0, right);
  glDrawArrays(GL_TRIANGLE_STRIP, 0, 4);
  m_lib->setForcedColor(-1, -1, -1, -1);
  m_lib->EnableClientStateVertexArray(false);
  std::vector<uint8_t> screen = kvtest::ReadScreen();
  // The shift drops alpha from the RGBA value. The shader's own 51, 102, 153 is 0x336699 on the
  // left, and the forced green shows on the right.
  EXPECT_EQ(kvtest::PixelAt(screen, 200, 240) >> 8, 0x336699u);
  EXPECT_EQ(kvtest::PixelAt(screen, 650, 240) >> 8, 0x00ff00u);
}

TEST_F(ShaderTest, MissingFileFailsStartUpAndNamesTheAsset) {
  m_log.Clear();
  // No settings file has been added at this point. The manager reports -1, and the library turns
  // that into its own code, -101.
  EXPECT_EQ(m_mgr->InitShaders(), -1);
  EXPECT_GE(m_log.Count("Shader", "shaderSettings.bar"), 1);
  EXPECT_EQ(m_lib->Init3DShaders(), -101);
  EXPECT_EQ(m_mgr->m_numShaders, 0);
  EXPECT_EQ(m_mgr->GetShader(0), nullptr);

  m_assets.Add(ShaderMgr::kSettingsFile, content::WriteShaderSettings(Fixture()));
  // The same manager loads the table after two failures, so a failed load must leave it ready for
  // another try.
  EXPECT_EQ(m_lib->Init3DShaders(), 0);
  EXPECT_EQ(m_mgr->m_numShaders, kCount);
}

TEST_F(ShaderTest, BadFilesFailCleanly) {
  const std::vector<uint8_t> good = content::WriteShaderSettings(Fixture());
  // Overwrites the count at the start of the file and keeps the records, so that the two disagree.
  auto withCount = [&](int32_t n) {
    std::vector<uint8_t> b = good;
    content::ByteWriter w;
    w.i32(n);
    std::copy(w.data().begin(), w.data().end(), b.begin());
    return b;
  };
  // Cut anywhere: inside the count, between records, inside a material or a combine unit.
  for (size_t len = 1; len < good.size(); ++len) {
    std::vector<uint8_t> cut(good.begin(), good.begin() + len);
    m_assets.Add(ShaderMgr::kSettingsFile, cut);
    // Cleared for each cut, so the check below asks for one entry per failed load.
    m_log.Clear();
    ASSERT_EQ(m_mgr->LoadShaders(), -1) << "cut at " << len;
    EXPECT_EQ(m_mgr->m_numShaders, 0);
    EXPECT_EQ(m_mgr->m_shaders, nullptr);
    EXPECT_EQ(m_log.Count("Shader", "shaderSettings.bar"), 1) << "cut at " << len;
  }
  // Negative counts, both ends of the integer range, one record too many (11 announced, 10
  // present) and a count far beyond the file's size.
  for (int32_t n : {-1, INT32_MIN, INT32_MAX, kCount + 1, 1 << 20}) {
    m_assets.Add(ShaderMgr::kSettingsFile, withCount(n));
    ASSERT_EQ(m_mgr->LoadShaders(), -1) << "count " << n;
    EXPECT_EQ(m_mgr->m_numShaders, 0);
  }
  // Fewer shaders than the file holds still load: nothing checks what follows the last.
  m_assets.Add(ShaderMgr::kSettingsFile, withCount(2));
  EXPECT_EQ(m_mgr->LoadShaders(), 0);
  EXPECT_EQ(m_mgr->m_numShaders, 2);
  // With two shaders the replacement id 2 lies outside the table itself, so a validated id can
  // still give null.
  EXPECT_EQ(m_mgr->ValidateShader(2), 2);
  EXPECT_EQ(m_mgr->GetShader(2), nullptr);
  m_assets.Add(ShaderMgr::kSettingsFile, withCount(0));
  // An empty table is a valid file: loading succeeds, but even shader 0 does not exist.
  EXPECT_EQ(m_mgr->LoadShaders(), 0);
  EXPECT_EQ(m_mgr->SetShader(0), nullptr);
}

TEST_F(ShaderTest, TextureBindsAfterATwoUnitShaderLandOnTheirUnit) {
  LoadFixture();
  GLuint names[2];
  glGenTextures(2, names);
  // Binds the first texture on both units through the library and finishes on unit 0, so its
  // record of bindings and of the selected unit is filled before the shader moves on to unit 1.
  m_lib->EnableTexName(0, nullptr, names[0], 0);
  m_lib->EnableTexName(1, nullptr, names[0], 0);
  m_lib->EnableTexName(0, nullptr, names[0], 0);
  m_mgr->SetShader(kInterpolate);  // leaves unit 1 selected
  // If the library still believed unit 0 to be selected, this bind would land on unit 1 and
  // replace the texture there.
  m_lib->EnableTexName(0, nullptr, names[1], 0);
  glActiveTexture(GL_TEXTURE0);
  EXPECT_EQ(GetInt(GL_TEXTURE_BINDING_2D), static_cast<int>(names[1]));
  EXPECT_TRUE(glIsEnabled(GL_TEXTURE_2D));
  glActiveTexture(GL_TEXTURE1);
  EXPECT_EQ(GetInt(GL_TEXTURE_BINDING_2D), static_cast<int>(names[0]));
  for (int unit = 1; unit >= 0; --unit) m_lib->DisableTexMap(unit);
  glDeleteTextures(2, names);
}

TEST_F(ShaderTest, MaterialColourRequestsAfterALitShaderReachOpenGL) {
  LoadFixture();
  const GXColor grey = {128, 128, 128, 255}, black = {0, 0, 0, 255};
  m_lib->SetMtlClr(0, grey);
  m_lib->SetAmbClr(0, black);
  m_mgr->SetShader(kMaterial);  // sends its own diffuse and ambient colours
  kvtest::GLRecorder rec;
  // The same colours as before the shader. They must be sent again, because the shader has
  // replaced them in the context: one call for diffuse and one for ambient.
  m_lib->SetMtlClr(0, grey);
  m_lib->SetAmbClr(0, black);
  EXPECT_EQ(rec.Count("glMaterialfv"), 2);
  // The shader's own colours are what the cache now holds: asking for them again sends nothing.
  rec.Clear();
  m_mgr->SetShader(kPlain);
  m_mgr->SetShader(kMaterial);
  rec.Clear();
  // The diffuse and ambient bytes from the kMaterial record. The ambient request passes 1 as its
  // first argument instead of 0, which must not cause a call either.
  m_lib->SetMtlClr(0, GXColor{255, 0, 0, 128});
  m_lib->SetAmbClr(1, GXColor{51, 102, 153, 255});
  EXPECT_EQ(rec.Count("glMaterialfv"), 0);
  // An OpenGL error stays pending until it is read, and the context is shared, so errors raised
  // here are drained before the next test.
  while (glGetError() != GL_NO_ERROR) {
  }
}

TEST_F(ShaderTest, UnitsPastTheSecondAreRefused) {
  LoadFixture();
  glActiveTexture(GL_TEXTURE2);
  // Set by hand to a mode other than the shader's ADD, so a write to the third unit would show
  // when it is read back.
  glTexEnvi(GL_TEXTURE_ENV, GL_TEXTURE_ENV_MODE, GL_MODULATE);
  m_log.Clear();
  kvtest::GLRecorder rec;
  m_mgr->SetShader(kThreeUnits);
  EXPECT_EQ(m_log.Count("ASSERT", "Apply"), 1);
  // Recorded arguments are kept as doubles, hence the cast of the constant.
  for (const kvtest::GLCall& c : rec.Calls("glActiveTexture")) EXPECT_NE(c.args[0], double(GL_TEXTURE2));
  glActiveTexture(GL_TEXTURE2);
  EXPECT_EQ(TexEnv(GL_TEXTURE_ENV_MODE), GL_MODULATE);
  glActiveTexture(GL_TEXTURE1);
  // The refusal concerns the third unit alone: the second is still applied.
  EXPECT_EQ(TexEnv(GL_TEXTURE_ENV_MODE), GL_ADD);
  glActiveTexture(GL_TEXTURE0);
}

// The demo content's table: every id the engine names, in the state its users expect.
TEST_F(ShaderTest, DemoTableHoldsEveryShaderTheEngineNames) {
  // The demo content is built as real files in a temporary directory, and the shader file is then
  // copied into the in-memory assets the library reads.
  std::string dir = kvtest::MakeTempDir("shaders");
  ASSERT_EQ(kvtest::BuildDemoContent(dir), 0) << dir;
  std::vector<uint8_t> bytes;
  ASSERT_TRUE(content::ReadFile(dir + "/shaderSettings.bar", bytes));
  m_assets.Add(ShaderMgr::kSettingsFile, bytes);
  ASSERT_EQ(m_lib->Init3DShaders(), 0);
  ASSERT_EQ(m_mgr->m_numShaders, 57);
  for (int id = 0; id < 57; ++id) {
    ASSERT_NE(m_mgr->SetShader(id), nullptr) << id;
    // Checked after each shader, so an error is tied to the id that caused it.
    EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR)) << "shader " << id;
    const Shader* s = m_mgr->GetShader(id);
    EXPECT_LE(s->m_numUnits, 2) << id;
    // A lit shader without a material would log an assert each time it is applied.
    if (s->m_lighting) {
      EXPECT_NE(s->m_material, nullptr) << id;
    }
  }
  const Shader* s4 = m_mgr->GetShader(4);
  const Shader* s31 = m_mgr->GetShader(31);
  EXPECT_EQ(s4->m_blendMode, 1);
  EXPECT_NE(s31->m_alphaFunc, GL_ALWAYS);  // textures with alpha turn 4 into 31
  EXPECT_EQ(s31->m_blendMode, 0);
  EXPECT_EQ(s31->m_numUnits, 1);
  // Both draw without depth test or culling and take vertex colours. They differ in texturing: 11
  // has no unit and 12 has one.
  const Shader* s11 = m_mgr->GetShader(11);
  const Shader* s12 = m_mgr->GetShader(12);
  EXPECT_EQ(s11->m_numUnits, 0);
  EXPECT_EQ(s12->m_numUnits, 1);
  for (const Shader* s : {s11, s12}) {
    EXPECT_EQ(s->m_depthTest, 0);
    EXPECT_NE(s->m_colorSource, 0);
    EXPECT_EQ(s->m_cull, 0);
  }
  for (int id : {6, 7}) {
    const Shader* car = m_mgr->GetShader(id);
    EXPECT_NE(car->m_lighting, 0);
    EXPECT_NE(car->m_material, nullptr);
    EXPECT_EQ(car->m_numUnits, 2);
  }
  for (int id : {26, 32}) EXPECT_TRUE(m_mgr->GetShader(id)->m_hasColor && m_mgr->GetShader(id)->m_blendMode == 1);
}
