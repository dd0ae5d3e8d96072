/*
 * Checks the three light kinds twice over: their fields against records written to an in-memory
 * file, and their effect against the state OpenGL reports back. Record builders feed
 * WriteLightBlock, ReadBlock turns the bytes into objects by calling load through the base
 * pointer, and the fields are compared with the builders' literals. The shape and fall-off tests
 * mostly evaluate the stored coefficients as quadratics instead of pinning each number. The GL
 * test also depends on the shared light position in _LIGHT_X, _LIGHT_Y and _LIGHT_Z.
 */
#include "Lib3D/Light.h"

#include <GLES/gl.h>
#include <gtest/gtest.h>

#include <cmath>
#include <cstring>
#include <memory>
#include <string>
#include <type_traits>
#include <vector>

#include "IO/File_CNT.h"
#include "content/LightBlock.h"
#include "support/MemoryAssets.h"
#include "support/GLFixture.h"

namespace {

using kvtest::MemoryAssets;

// An unknown type gives null, and ReadBlock calls load on the result straight away, so a block
// read here may hold only types 0 to 2.
std::unique_ptr<Light> MakeLight(int type) {
  switch (type) {
    case 0: return std::make_unique<LightOmni>();
    case 1: return std::make_unique<LightSpot>();
    case 2: return std::make_unique<LightSpecular>();
  }
  return nullptr;
}

content::LightRecord Omni() {
  content::LightRecord l;
  l.kind = content::kLightOmni;
  const uint8_t c[4] = {200, 128, 255, 254};
  memcpy(l.color, c, 4);
  l.pos[0] = 1.5f, l.pos[1] = -2.0f, l.pos[2] = 3000.25f;
  return l;
}

content::LightRecord Spot() {
  content::LightRecord l;
  l.kind = content::kLightSpot;
  const uint8_t c[4] = {10, 20, 30, 40};
  memcpy(l.color, c, 4);
  l.pos[0] = 4, l.pos[1] = 5, l.pos[2] = 6;
  l.dir[0] = 0, l.dir[1] = -1, l.dir[2] = 0;
  l.cutoff = 33.5f;
  // These are not exact in binary, but the expectations use the same float literals, so they can
  // still be compared for equality.
  l.attenA[0] = 0.1f, l.attenA[1] = 0.2f, l.attenA[2] = 0.3f;
  l.attenD[0] = 1.0f, l.attenD[1] = 0.01f, l.attenD[2] = 0.001f;
  return l;
}

content::LightRecord Specular() {
  content::LightRecord l;
  l.kind = content::kLightSpecular;
  const uint8_t c[4] = {255, 201, 0, 255};
  memcpy(l.color, c, 4);
  l.dir[0] = 0.6f, l.dir[1] = 0, l.dir[2] = -0.8f;
  l.atten[0] = 0.25f, l.atten[1] = 0, l.atten[2] = 0.75f;
  return l;
}

// What the scene does with the block: count, type bytes, one load per light.
std::vector<std::unique_ptr<Light>> ReadBlock(LZMAFile* f, std::vector<uint32_t>* endOfRecord) {
  // The mask keeps the count within 0 to 255 even if readChar answers a signed value.
  int n = f->readChar() & 0xff;
  std::vector<int> types;
  // All the type bytes stand before the first record, so they are consumed up front; reading a
  // type and its record in turn would take record bytes for types.
  for (int i = 0; i < n; ++i) types.push_back(f->readChar() & 0xff);
  std::vector<std::unique_ptr<Light>> lights;
  for (int t : types) {
    lights.push_back(MakeLight(t));
    EXPECT_EQ(lights.back()->load(f), 0);
    // Noting the position after each load pins a record of the wrong length on the light that read
    // it, not on the garbage in the next one.
    endOfRecord->push_back(f->ftell());
  }
  return lights;
}

}  // namespace

static_assert(std::has_virtual_destructor_v<Light>, "lights are deleted through Light*");

TEST(Light, ConstructedValues) {
  LightOmni omni;
  LightSpot spot;
  LightSpecular specular;
  // The casts give the braced list a single element type; pointers to three different classes
  // would not deduce one.
  for (Light* l : {static_cast<Light*>(&omni), static_cast<Light*>(&spot), static_cast<Light*>(&specular)})
    for (int i = 0; i < 4; ++i) EXPECT_EQ(l->m_color[i], 255);
  EXPECT_EQ(omni.m_w, 1.0f);
  EXPECT_EQ(omni.getPos()[0], 0.0f);
  EXPECT_EQ(spot.m_dir[2], -1.0f);
  EXPECT_EQ(spot.m_attenA[0], 0.0f);
  EXPECT_EQ(spot.m_attenD[2], 0.0f);
  EXPECT_EQ(specular.m_dir[2], -1.0f);
  EXPECT_EQ(specular.m_atten[1], 0.0f);
}

TEST(Light, BlockOfOmniSpotSpecularReadsEachRecordWhole) {
  MemoryAssets assets;
  assets.Add("lights.bin", content::WriteLightBlock({Omni(), Spot(), Specular()}));
  LZMAFile* f = LZMAFile::Open("lights.bin");
  ASSERT_NE(f, nullptr);
  std::vector<uint32_t> ends;
  auto lights = ReadBlock(f, &ends);
  ASSERT_EQ(lights.size(), 3u);
  // One count byte and three type bytes, then records of 4 colour bytes plus 3, 13 and 6 floats:
  // 16, 56 and 28 bytes, so the ends are 20, 76 and 104.
  EXPECT_EQ(ends, (std::vector<uint32_t>{1 + 3 + 16, 1 + 3 + 16 + 56, 1 + 3 + 16 + 56 + 28}));
  EXPECT_EQ(static_cast<uint32_t>(f->fileSize()), ends.back());
  EXPECT_FALSE(f->shortRead());
  LZMAFile::Close(f);

  ASSERT_EQ(lights[0]->getType(), 0);
  auto* omni = static_cast<LightOmni*>(lights[0].get());
  // Colour bytes above 127 stay unsigned.
  EXPECT_EQ(omni->m_color[0], 200);
  EXPECT_EQ(omni->m_color[1], 128);
  EXPECT_EQ(omni->m_color[2], 255);
  EXPECT_EQ(omni->m_color[3], 254);
  EXPECT_EQ(omni->getPos()[0], 1.5f);
  EXPECT_EQ(omni->getPos()[1], -2.0f);
  EXPECT_EQ(omni->getPos()[2], 3000.25f);
  EXPECT_EQ(omni->m_w, 1.0f);

  ASSERT_EQ(lights[1]->getType(), 1);
  auto* spot = static_cast<LightSpot*>(lights[1].get());
  EXPECT_EQ(spot->m_color[3], 40);
  // getPos of a spot light answers the position of its omni part.
  EXPECT_EQ(static_cast<LightOmni*>(spot)->getPos()[2], 6.0f);
  EXPECT_EQ(spot->m_dir[1], -1.0f);
  EXPECT_EQ(spot->m_cutoff, 33.5f);  // the float after the direction
  EXPECT_EQ(spot->m_attenA[2], 0.3f);
  EXPECT_EQ(spot->m_attenD[0], 1.0f);
  EXPECT_EQ(spot->m_attenD[2], 0.001f);

  ASSERT_EQ(lights[2]->getType(), 2);
  auto* specular = static_cast<LightSpecular*>(lights[2].get());
  EXPECT_EQ(specular->m_color[0], 255);
  EXPECT_EQ(specular->m_color[1], 201);
  EXPECT_EQ(specular->m_dir[0], 0.6f);
  EXPECT_EQ(specular->m_dir[2], -0.8f);
  EXPECT_EQ(specular->m_atten[2], 0.75f);
}

TEST(Light, RecordCutShortIsReported) {
  MemoryAssets assets;
  std::vector<uint8_t> block = content::WriteLightBlock({Spot()});
  // The block is 1 + 1 + 56 = 58 bytes; dropping 5 leaves 51 bytes of the record, enough for the
  // position to arrive whole.
  block.resize(block.size() - 5);
  assets.Add("cut.bin", block);
  LZMAFile* f = LZMAFile::Open("cut.bin");
  ASSERT_NE(f, nullptr);
  // load expects the file to stand at the record itself, so the count and the type byte are
  // stepped over.
  f->skip(2);
  LightSpot spot;
  EXPECT_EQ(spot.load(f), -1);
  EXPECT_EQ(spot.m_pos[0], 4.0f);  // what was there is kept
  LZMAFile::Close(f);
}

// Evaluates the angular attenuation at a cosine, and the distance attenuation at a distance.
static float Angular(const LightSpot& l, float c) { return l.m_attenA[0] + l.m_attenA[1] * c + l.m_attenA[2] * c * c; }
static float Brightness(const LightSpot& l, float d) {
  return 1.0f / (l.m_attenD[0] + l.m_attenD[1] * d + l.m_attenD[2] * d * d);
}

TEST(Light, SpotShapesFromTheCutOff) {
  LightSpot l;
  l.m_cutoff = 30.0f;
  // The angular polynomial takes a cosine: 1 on the axis, falling to about 0.866 at the 30 degree
  // edge.
  const float cr = cosf(30.0f * 3.14159265f / 180.0f);
  struct Case {
    int shape;
    // Shapes 2, 3 and 4 share both end values, so this table does not tell them apart; 5 is zero
    // at both ends and 6 rises outwards from -1.
    float atCentre, atCutOff;
  } cases[] = {{2, 1, 0}, {3, 1, 0}, {4, 1, 0}, {5, 0, 0}, {6, -1, 1}};
  for (const Case& c : cases) {
    l.setAttenA(c.shape);
    EXPECT_NEAR(Angular(l, 1.0f), c.atCentre, 1e-3f) << "shape " << c.shape;
    EXPECT_NEAR(Angular(l, cr), c.atCutOff, 1e-3f) << "shape " << c.shape;
  }
  l.setAttenA(5);  // the ring peaks half-way between the cut-off and the centre
  // Half-way is meant in cosine, (1 + 0.866) / 2 = 0.933, which is an angle of about 21 degrees
  // and not 15.
  EXPECT_NEAR(Angular(l, (1.0f + cr) / 2), 1.0f, 1e-3f);
  l.setAttenA(1);  // flat: on inside the cone, off outside
  // A polynomial cannot jump, so the flat shape is a steep slope through the cut-off; 0.01 of
  // cosine either way already carries it past 1 or below 0.
  EXPECT_GT(Angular(l, cr + 0.01f), 1.0f);
  EXPECT_LT(Angular(l, cr - 0.01f), 0.0f);
  l.setAttenA(0);
  EXPECT_EQ(l.m_attenA[0], 1.0f);
  EXPECT_EQ(l.m_attenA[1], 0.0f);
  l.setAttenA(7);
  EXPECT_EQ(l.m_attenA[0], 0.0f);
  // A cone of no width would divide by zero: it has no shape.
  l.m_cutoff = 0.0f;
  l.setAttenA(4);
  EXPECT_EQ(l.m_attenA[0], 1.0f);
  EXPECT_TRUE(std::isfinite(l.m_attenA[1]));
}

TEST(Light, DistanceFallOffsReachNineTenthsAtTheDistance) {
  LightSpot l;
  for (int falloff : {1, 2, 3}) {
    l.setAttenD(falloff, 500.0f);
    EXPECT_EQ(l.m_attenD[0], 1.0f);
    // A brightness of 0.9 needs a denominator of 1.111, so the distance terms must add 0.111 at
    // 500: about 0.000222 per unit if linear only, 4.44e-7 if quadratic only.
    EXPECT_NEAR(Brightness(l, 500.0f), 0.9f, 1e-5f) << falloff;
    EXPECT_GT(Brightness(l, 100.0f), 0.9f) << falloff;
  }
  l.setAttenD(1, 500.0f);
  EXPECT_EQ(l.m_attenD[2], 0.0f);  // gentle: linear only
  l.setAttenD(3, 500.0f);
  EXPECT_EQ(l.m_attenD[1], 0.0f);  // steep: quadratic only
  l.setAttenD(0, 500.0f);
  EXPECT_EQ(l.m_attenD[1], 0.0f);
  EXPECT_EQ(l.m_attenD[0], 1.0f);
  l.setAttenD(4, 500.0f);
  EXPECT_EQ(l.m_attenD[0], 0.0f);
  l.setAttenD(2, 0.0f);  // no reference distance: off rather than infinite
  EXPECT_EQ(l.m_attenD[0], 1.0f);
  EXPECT_EQ(l.m_attenD[1], 0.0f);

  LightSpecular s;
  s.setShininess(0.5f);
  EXPECT_EQ(s.m_atten[0], 0.25f);
  EXPECT_EQ(s.m_atten[1], 0.0f);
  EXPECT_EQ(s.m_atten[2], 0.75f);
}

class LightGL : public kvtest::GLTest {};

TEST_F(LightGL, EnableSetsTheOpenGLLight) {
  LightOmni omni;
  omni.setColor(255, 0, 51, 255);
  omni.setPos(100, 200, 300);  // not used: the omni light sits at the shared light position
  // These differ from the values given to setPos, so the readback shows which of the two was used.
  _LIGHT_X = 7, _LIGHT_Y = 8, _LIGHT_Z = 9;
  glMatrixMode(GL_MODELVIEW);
  // OpenGL transforms a light position by the current modelview matrix when it is set, so the
  // numbers read back unchanged only under the identity.
  glLoadIdentity();
  omni.Enable(1, nullptr, nullptr);
  float v[4];
  glGetLightfv(GL_LIGHT1, GL_POSITION, v);
  EXPECT_EQ(v[0], 7.0f);
  EXPECT_EQ(v[2], 9.0f);
  EXPECT_EQ(v[3], 1.0f);
  glGetLightfv(GL_LIGHT1, GL_DIFFUSE, v);
  EXPECT_NEAR(v[2], 0.2f, 1e-6f);
  glGetLightfv(GL_LIGHT1, GL_AMBIENT, v);
  EXPECT_EQ(v[0], 0.5f);
  glGetLightfv(GL_LIGHT1, GL_SPECULAR, v);
  // The colour's green is 0, so 0.8 shows that the specular term is not simply the colour.
  EXPECT_NEAR(v[1], 0.8f, 1e-6f);
  EXPECT_TRUE(glIsEnabled(GL_LIGHT1));
  omni.Disable(1);
  EXPECT_FALSE(glIsEnabled(GL_LIGHT1));
  // The shared position outlives this test, so it is put back for whatever runs next.
  _LIGHT_X = _LIGHT_Y = _LIGHT_Z = 0;

  LightSpot spot;
  spot.setPos(1, 2, 3);
  spot.m_cutoff = 40.0f;
  spot.setDir(0, -1, 0);
  spot.setAttenA(0.1f, 0.2f, 0.3f);
  spot.setAttenD(0.4f, 0.5f, 0.6f);
  spot.Enable(2, nullptr, nullptr);
  glGetLightfv(GL_LIGHT2, GL_POSITION, v);
  EXPECT_EQ(v[1], 2.0f);
  glGetLightfv(GL_LIGHT2, GL_SPOT_CUTOFF, v);
  EXPECT_EQ(v[0], 40.0f);
  glGetLightfv(GL_LIGHT2, GL_SPOT_DIRECTION, v);
  EXPECT_EQ(v[1], -1.0f);
  // The spot light's coefficients travel in OpenGL's colour slots: attenD in specular with a
  // fourth value of 0, attenA in ambient. The six inputs all differ, so a swapped slot would show.
  glGetLightfv(GL_LIGHT2, GL_SPECULAR, v);
  EXPECT_NEAR(v[2], 0.6f, 1e-6f);
  EXPECT_EQ(v[3], 0.0f);
  glGetLightfv(GL_LIGHT2, GL_AMBIENT, v);
  EXPECT_NEAR(v[0], 0.1f, 1e-6f);
  EXPECT_TRUE(glIsEnabled(GL_LIGHT2));
  spot.Disable(2);

  // Out of OpenGL's eight lights: nothing is touched.
  spot.Enable(8, nullptr, nullptr);
  spot.Disable(-1);
  // OpenGL holds a recorded error until it is asked for, so this also covers the GL calls further
  // up.
  EXPECT_EQ(glGetError(), static_cast<GLenum>(GL_NO_ERROR));
}
