// "shaderSettings.bar": the shader table loaded from the asset, then shaders picked by
// fuzzed numbers applied through the drawing layer, with their texture units queried.
#include <vector>

#include "IO/File_CNT.h"
#include "Lib3D/Shader/Shader.h"
#include "content/ShaderSettings.h"
#include "support/FuzzAssets.h"
#include "support/FuzzGL.h"
#include "support/FuzzTarget.h"

namespace {

using kvfuzz::Fail;

constexpr int kMaxOps = 24;
// The op comes from a byte taken modulo kOpCount, so adding or reordering entries changes what
// every stored input means; seeds follow along because they use the names.
enum Op : uint8_t { kSet, kGet, kValidate, kUnits, kAdditive, kTexGens, kClear, kOpCount };

int FuzzOne(const uint8_t* data, size_t size) {
  kvfuzz::Input in(data, size);
  if (!kvfuzz::EnsureDrawing()) return 0;
  kvfuzz::FuzzAssets assets;
  // LoadShaders takes no argument, so the fuzzed bytes reach it by standing under the name it
  // opens.
  assets.SetAsset(ShaderMgr::kSettingsFile, in.File(), in.FileSize());

  ShaderMgr mgr;
  const int result = mgr.LoadShaders();
  if (result != 0 && result != -1) Fail("LoadShaders gave %d", result);
  const int count = mgr.GetShaderCount();
  // A load is all or nothing: after -1 the table has to be empty, not hold the shaders read before
  // the error.
  if (result != 0 && count != 0) Fail("a failed load kept %d shaders", count);
  // Each shader must account for at least four bytes of the file, so a 40-byte file may give at
  // most 10, whatever count it claims.
  if (count < 0 || (count > 0 && static_cast<size_t>(count) > in.FileSize() / 4)) Fail("%d shaders from %zu bytes", count, in.FileSize());

  for (int step = 0; step < kMaxOps && !in.Exhausted(); ++step) {
    // The id is read before the op, for every op, even those that ignore it. It starts at -2 and
    // runs past the last shader, so both sides of the table get tried.
    const int id = in.Range(-2, count + 2);
    const bool valid = id >= 0 && id < count;
    switch (in.U8() % kOpCount) {
      case kSet: {
        Shader* shader = mgr.SetShader(id);
        if ((shader != nullptr) != valid) Fail("SetShader(%d) of %d gave %p", id, count, static_cast<void*>(shader));
        break;
      }
      case kGet:
        if ((mgr.GetShader(id) != nullptr) != valid) Fail("GetShader(%d) of %d", id, count);
        break;
      case kValidate:
        // A valid id comes back unchanged and any other becomes 2, even when the table is too
        // small to have a shader 2: with one shader, id 3 still gives 2.
        if (mgr.ValidateShader(id) != (valid ? id : 2)) Fail("ValidateShader(%d) of %d gave %d", id, count, mgr.ValidateShader(id));
        break;
      case kUnits: {
        // GetShader gives null for an id outside the table, so this guard must come before the
        // calls on the result.
        if (!valid) break;
        Shader* shader = mgr.GetShader(id);
        const int meshStages = in.Range(0, 4);
        // Runs from one unit before the first to one past the last, so the queries have to cope
        // with unit numbers the shader does not have.
        for (int unit = -1; unit <= shader->GetTexMapNum(); ++unit) {
          const int map = shader->GetTexMap(unit, meshStages);
          const int coord = shader->GetTexCoord(unit, meshStages);
          // With two mesh stages a unit may map to -1, 0 or 1. With none, the map is left
          // unchecked, while the coordinate set must still be -1 or 0.
          if (meshStages > 0 && (map < -1 || map >= meshStages)) Fail("unit %d maps to stage %d of %d", unit, map, meshStages);
          if (coord < -1 || coord >= (meshStages > 0 ? meshStages : 1)) Fail("unit %d takes coordinate set %d of %d", unit, coord, meshStages);
        }
        break;
      }
      case kAdditive:
        if (valid) mgr.GetShader(id)->ForceAdditive(in.Bool());
        break;
      case kTexGens:
        if (in.Bool()) mgr.SetTexGens(); else mgr.ClearTexGens();
        break;
      case kClear:
        mgr.ClearShader();
        break;
    }
  }
  // The last op may have left a shader applied, so it is cleared while mgr still exists. OpenGL
  // keeps error flags until they are read, hence the second call.
  mgr.ClearShader();
  kvfuzz::ClearGLErrors();
  return 0;
}

void Seeds(std::vector<kvfuzz::Seed>& out) {
  namespace glc = content::glc;
  content::ShaderRecord plain;
  content::ShaderRecord blended;
  blended.blendMode = 1;
  blended.blendSrc = glc::SRC_ALPHA;
  blended.blendDst = glc::ONE_MINUS_SRC_ALPHA;
  blended.hasColor = true;
  blended.units.push_back({});
  content::ShaderRecord lit;
  lit.lighting = 1;
  lit.hasMaterial = true;
  lit.cull = 0;
  content::ShaderUnit combine;
  combine.envMode = glc::COMBINE;
  combine.combineRgb = glc::INTERPOLATE;
  combine.hasColor = true;
  content::ShaderUnit second;
  // The second unit takes stage 1 and set 1, unlike the default first one, so unit queries have
  // differing answers to give.
  second.map = 1;
  second.coordSet = 1;
  lit.units = {combine, second};
  content::ShaderRecord alpha;
  alpha.alphaFunc = glc::GREATER;
  alpha.alphaRef = 128;
  alpha.depthMask = 0;
  alpha.colorSource = 1;
  const std::vector<uint8_t> ops = {0, kSet, 1, kSet, 2, kUnits, 1, 2, kSet, 3, kUnits, 2, kValidate, 9, kGet,
                                    3, kAdditive, 1, kSet, 1, kTexGens, 0, kClear};
  out.push_back({"four_shaders", kvfuzz::MakeInput(content::WriteShaderSettings({plain, blended, lit, alpha}), ops)});
  out.push_back({"one_shader", kvfuzz::MakeInput(content::WriteShaderSettings({plain}), {kSet, 2, kSet, 0})});
  out.push_back({"no_shaders", kvfuzz::MakeInput(content::WriteShaderSettings({}), {kSet, 2, kValidate, 0})});
  std::vector<uint8_t> cut = content::WriteShaderSettings({lit, blended});
  // Loses the last five bytes, so the loader runs out of input; FuzzOne accepts 0 or -1 here.
  cut.resize(cut.size() - 5);
  out.push_back({"cut_short", kvfuzz::MakeInput(cut, {kSet, 0})});
}

KV_FUZZ_TARGET("shader_settings", FuzzOne, Seeds);

}  // namespace
