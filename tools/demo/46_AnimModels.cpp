// Animated models of the general package: the power-ups 500-506 (emblem crates bobbing on
// animation 0, the emblem on the side they turn to the camera), in one vertex format. (The
// cars, their driver, riders and siren are step 47's.)
#include <cstdint>
#include <string>

#include "DemoStep.h"
#include "GeneralModels.h"
#include "GeneralTextures.h"
#include "content/AnimModelFile.h"
#include "content/PixelCanvas.h"
#include "content/TextureStream.h"

namespace {

using content::Argb;
using content::Canvas;

// ---- power-ups

constexpr float kCrateSize = 96.0f;    // a cube 1.5 m a side
constexpr float kCrateHeight = 90.0f;  // its centre over the waypoint
constexpr float kBob = 12.0f;          // up and down over animation 0

struct Emblem {
  int model;
  Argb colour;
  const char* mark;
};
// By model id: nitro blue, career bonuses gold and silver, repairs green, the empty one grey.
constexpr Emblem kEmblems[] = {
    {500, 0xFF1E5AC8, "N"},  {501, 0xFF6A2CC8, "N+"}, {502, 0xFFD8A018, "$"}, {503, 0xFFA8B0B8, "$"},
    {504, 0xFF1E9A3C, "+"},  {505, 0xFF127028, "++"}, {506, 0xFF707070, "?"},
};

int FrontTexture(int model) { return demo::kTexPowerupFronts + (model - 500); }

// A colour's channels scaled by f (0 to 2), held to 255.
Argb Shade(Argb c, float f) {
  Argb out = 0xFF000000u;
  for (int shift : {16, 8, 0}) {
    const float v = static_cast<float>((c >> shift) & 0xFF) * f;
    out |= static_cast<Argb>(v > 255.0f ? 255.0f : v) << shift;
  }
  return out;
}

Canvas FrontPicture(const Emblem& e) {
  Canvas c(64, 64, Shade(e.colour, 1.0f));
  c.Gradient(4, 4, 56, 20, Shade(e.colour, 1.5f), Shade(e.colour, 1.0f));
  c.Outline(0, 0, 64, 64, 4, 0xFFF0F0F0);
  const std::string mark = e.mark;
  const int scale = mark.size() > 1 ? 4 : 6;
  const int w = Canvas::TextWidth(mark, scale) - scale, h = 7 * scale;
  const int x = (64 - w) / 2, y = (64 - h) / 2;
  for (int dx = -1; dx <= 1; ++dx)
    for (int dy = -1; dy <= 1; ++dy) c.Text(x + dx * 2, y + dy * 2, mark, scale, Shade(e.colour, 0.45f));
  c.Text(x, y, mark, scale, 0xFFFFFFFF);
  return c;
}

Canvas BackPicture() {
  Canvas c(64, 64, 0xFF303438);
  for (int y = 0; y < 64; ++y)
    for (int x = 0; x < 64; ++x)
      if (((x + y) / 8) % 2) c.Set(x, y, 0xFF585C60);
  c.Outline(0, 0, 64, 64, 4, 0xFF202020);
  return c;
}

Canvas RimPicture() {
  Canvas c(32, 32, 0);
  c.Gradient(0, 0, 32, 32, 0xFFC8CCD0, 0xFF6C7074);
  c.Outline(0, 0, 32, 32, 2, 0xFF404448);
  return c;
}

void AddTexture(int id, const Canvas& c) {
  demo::GeneralTextures().push_back(
      {static_cast<uint16_t>(id), content::TextureStreamRGBA8(static_cast<uint16_t>(c.width()),
                                                             static_cast<uint16_t>(c.height()),
                                                             content::RowsBottomFirst(c))});
}

// A crate on pivot 1 (over the base pivot 0), bobbing along z over animation 0. Seen from
// the -x side the front face shows its picture upright; the back (+x) and the four rims
// have their own.
content::AnimModel PowerupModel(int model) {
  content::AnimModel m;
  m.type = 101;
  m.format = {{9, 1, 4, 0}, {11, 0, 5, 0}, {13, 1, 4, 0}};
  m.materials = {content::AnimMaterial{}};
  m.desc = {{0, 1}, {9, 3}, {11, 3}, {13, 3}};
  m.colors = {255, 255, 255};
  m.texSets = {{0, 0, 1, 0, 1, 1, 0, 1}};
  const float h = kCrateSize * 0.5f;
  for (int k = 0; k < 8; ++k) {
    m.positions.push_back(k & 1 ? h : -h);
    m.positions.push_back(k & 2 ? h : -h);
    m.positions.push_back(k & 4 ? h : -h);
  }
  // Corners clockwise as seen from outside (front faces): the picture's bottom left, top
  // left, top right and bottom right, with z up on the sides.
  struct Face {
    int corner[4];
    int group;  // 0 front, 1 back, 2 rims
  } faces[6] = {
      {{2, 6, 4, 0}, 0},  // -x
      {{1, 5, 7, 3}, 1},  // +x
      {{0, 4, 5, 1}, 2},  // -y
      {{3, 7, 6, 2}, 2},  // +y
      {{1, 3, 2, 0}, 2},  // -z
      {{4, 6, 7, 5}, 2},  // +z
  };
  // The picture's coordinates (0, 0), (0, 1), (1, 1), (1, 0) of the coordinate set.
  const uint32_t corners[4] = {0, 3, 2, 1};
  const int16_t textures[3] = {static_cast<int16_t>(FrontTexture(model)), demo::kTexPowerupBack,
                               demo::kTexPowerupRim};
  content::AnimMesh mesh;
  mesh.name = "crate";
  for (int g = 0; g < 3; ++g) {
    content::DListWriter dl(m.desc);
    std::vector<content::DListVertex> tris;
    for (const Face& f : faces) {
      if (f.group != g) continue;
      for (int k : {0, 1, 2, 0, 2, 3}) {
        content::DListVertex v;
        v.pos = static_cast<uint32_t>(f.corner[k]);
        v.tex[0] = corners[k];
        tris.push_back(v);
      }
    }
    dl.Command(false, tris);
    content::AnimGroup group;
    group.texIds = {textures[g]};
    group.dlists = {{{0}, dl.data()}};
    mesh.groups.push_back(group);
  }
  content::AnimLocalPivot local;
  local.global = 1;
  mesh.locals = {local};
  m.meshes = {mesh};
  m.pivots = {{"base", -1, -1}, {"crate", 0, 0}};
  content::AnimClip clip;
  clip.frames = 30;
  clip.channels.push_back(content::AnimChannel::Const({0, 0, 0}));
  clip.channels.push_back(content::AnimChannel::Const({0, 0, 0, 1}));
  clip.channels.push_back(content::AnimChannel::Linear(
      2, 3, {0, 0, kCrateHeight, 0, 0, kCrateHeight + kBob, 0, 0, kCrateHeight}));
  clip.channels.push_back(content::AnimChannel::Const({0, 0, 0, 1}));
  clip.channels.push_back(content::AnimChannel::Const({0, 0, kCrateHeight}));
  clip.channels.push_back(content::AnimChannel::Const({kCrateSize + kBob}));
  m.clips = {clip};
  return m;
}

}  // namespace

KV_DEMO_STEP(46, "animated models") {
  (void)ctx;
  auto& models = demo::GeneralModels();
  for (const Emblem& e : kEmblems) {
    models[static_cast<uint16_t>(e.model)] = content::WriteAnimModel(PowerupModel(e.model));
    AddTexture(FrontTexture(e.model), FrontPicture(e));
  }
  AddTexture(demo::kTexPowerupBack, BackPicture());
  AddTexture(demo::kTexPowerupRim, RimPicture());
  return true;
}
