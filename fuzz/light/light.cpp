// The light block of a level's scene data: the count, the type bytes, then each light's
// own record, as the race scene reads them; the lights are then set up in OpenGL.
#include <cstring>
#include <vector>

#include "IO/File_CNT.h"
#include "Lib3D/Light.h"
#include "content/LightBlock.h"
#include "support/FuzzAssets.h"
#include "support/FuzzGL.h"
#include "support/FuzzTarget.h"

namespace {

using kvfuzz::Fail;

const char* const kAssetName = "fuzz_lights.bar";

// Bytes each type's record takes in the file, from which FuzzOne predicts whether a load must
// succeed. An omni light's 16 are its four colour bytes and three position floats.
uint32_t RecordSize(int type) { return type == 0 ? 16 : type == 1 ? 56 : type == 2 ? 28 : 0; }

// Compares bit patterns, not values, so a NaN read correctly matches itself and -0 differs from 0.
// The bytes are joined low one first: 00 00 80 3f makes 0x3f800000, which is 1.0.
bool SameFloat(float got, const uint8_t* bytes) {
  uint32_t a = 0, b = 0;
  memcpy(&a, &got, 4);
  for (int k = 0; k < 4; ++k) b |= static_cast<uint32_t>(bytes[k]) << (8 * k);
  return a == b;
}

int FuzzOne(const uint8_t* data, size_t size) {
  kvfuzz::Input in(data, size);
  kvfuzz::FuzzAssets assets;
  LZMAFile* file = kvfuzz::OpenInputFile(assets, in, kAssetName);
  if (!file) return 0;
  const uint8_t* bytes = in.File();
  const uint32_t total = static_cast<uint32_t>(in.FileSize());

  // The cast keeps a count of 0xff at 255 instead of -1.
  const int count = static_cast<uint8_t>(file->readChar());
  std::vector<int> types;
  // All type bytes stand before the first record, so they must be read in full before any light
  // loads.
  for (int i = 0; i < count; ++i) types.push_back(static_cast<uint8_t>(file->readChar()));

  std::vector<Light*> lights;
  for (int type : types) {
    Light* light = type == 0 ? static_cast<Light*>(new LightOmni())
                   : type == 1 ? static_cast<Light*>(new LightSpot())
                   : type == 2 ? static_cast<Light*>(new LightSpecular())
                               : nullptr;
    // A type the scene does not know ends the block.
    if (!light) break;
    // Stored before loading, so a light whose load fails is still deleted at the end.
    lights.push_back(light);
    const uint32_t at = file->ftell();
    // The first test keeps the unsigned subtraction from wrapping. With 40 bytes in total and a
    // record at 20, an omni light (16) must load and a spot (56) must fail.
    const bool whole = at <= total && RecordSize(type) <= total - at;
    const int result = light->load(file);
    if ((result == 0) != whole) Fail("load of a type %d record at %u of %u gave %d", type, at, total, result);
    if (light->getType() != type) Fail("light of type %d answers %d", type, light->getType());
    if (result != 0) break;
    if (memcmp(light->m_color, bytes + at, 4) != 0) Fail("colour of the light at %u misread", at);
    // Only types 0 and 1 are viewed as LightOmni to reach a position, which follows the four
    // colour bytes.
    if (type != 2) {
      const float* pos = static_cast<LightOmni*>(light)->getPos();
      for (int k = 0; k < 3; ++k)
        if (!SameFloat(pos[k], bytes + at + 4 + 4 * k)) Fail("position %d of the light at %u misread", k, at);
    }
  }

  // Without a drawing context the file checks above still count; only the OpenGL part is skipped.
  if (kvfuzz::EnsureDrawing()) {
    for (size_t i = 0; i < lights.size() && !in.Exhausted(); ++i) {
      Light* light = lights[i];
      // Goes past both ends of the eight lights OpenGL guarantees, 0 to 7.
      const int index = in.Range(-2, 9);
      if (light->getType() == 1 && in.Bool()) {
        LightSpot* spot = static_cast<LightSpot*>(light);
        spot->setAttenA(in.Range(-1, 7));
        const float distance = static_cast<float>(in.Range(-100, 10000));
        spot->setAttenD(in.Range(-1, 4), distance);
      }
      light->Enable(index, nullptr, nullptr);
      light->Disable(index);
    }
    // Errors raised by odd indices must not carry over into the next run.
    kvfuzz::ClearGLErrors();
  }
  for (Light* light : lights) delete light;
  LZMAFile::Close(file);
  return 0;
}

void Seeds(std::vector<kvfuzz::Seed>& out) {
  content::LightRecord sun;
  sun.kind = content::kLightOmni;
  sun.pos[0] = 1000.0f;
  sun.pos[2] = 5000.0f;
  content::LightRecord spot;
  spot.kind = content::kLightSpot;
  spot.cutoff = 30.0f;
  spot.attenD[0] = 1.0f;
  content::LightRecord specular;
  specular.kind = content::kLightSpecular;
  specular.atten[1] = 0.5f;
  const std::vector<uint8_t> enable = {0, 1, 1, 2, 3, 0x10, 0x00, 2, 0};
  out.push_back({"sun_spot_specular", kvfuzz::MakeInput(content::WriteLightBlock({sun, spot, specular}), enable)});
  out.push_back({"sun_only", kvfuzz::MakeInput(content::WriteLightBlock({sun}), {})});
  out.push_back({"no_lights", kvfuzz::MakeInput(content::WriteLightBlock({}), {})});
  std::vector<uint8_t> cut = content::WriteLightBlock({sun, spot});
  // By the sizes above, the sun still loads but the spot has 47 of its 56 bytes left, so its load
  // must fail.
  cut.resize(cut.size() - 9);
  out.push_back({"spot_cut_short", kvfuzz::MakeInput(cut, enable)});
}

KV_FUZZ_TARGET("light", FuzzOne, Seeds);

}  // namespace
