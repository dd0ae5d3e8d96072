// The model factory over one item (its type code first) with a fuzzed item size: the kind
// built for each code, nothing read past the item, and the player made for the model.
#include <vector>

#include "IO/File_CNT.h"
#include "Lib3D/Animation/AniObj_v4.h"
#include "Lib3D/Animation/CAniObj.h"
#include "Lib3D/Animation/CAniObjDLists.h"
#include "Lib3D/ParticlesOptimized/ParticleSystem.h"
#include "content/AnimModelFile.h"
#include "content/MeshFile.h"
#include "support/FuzzAssets.h"
#include "support/FuzzGL.h"
#include "support/FuzzTarget.h"

namespace {

using kvfuzz::Fail;

// Loads the item through LoadObj, then checks in turn how far the read position moved, which class
// came back and which player LoadAni makes of it. A refused item, giving a null object, is a
// normal outcome.
int FuzzOne(const uint8_t* data, size_t size) {
  kvfuzz::Input in(data, size);
  kvfuzz::EnsureDrawing();  // the mesh loader registers its vertex format
  kvfuzz::FuzzAssets assets;
  assets.SetAsset("model.bin", in.File(), in.FileSize());
  LZMAFile* f = LZMAFile::Open("model.bin");
  if (!f) return 0;
  // Half of the control values keep the true file size; the others draw one from about -2 to four
  // past the end, so negative, zero and overlong sizes reach the factory too.
  const int itemSize = in.Bool() ? static_cast<int>(in.FileSize()) : in.Range(-2, static_cast<int>(in.FileSize()) + 4);
  CAniObj* obj = CAniObj::LoadObj(f, nullptr, 0, nullptr, 0, nullptr, 0, false, itemSize, 0);
  // Taken before the file is closed. The item starts at offset 0, so the position equals the bytes
  // consumed.
  const uint32_t read = f->ftell();
  LZMAFile::Close(f);
  // A zero or negative item size allows no reading at all, hence the floor of 0. Comparing in 64
  // bits keeps a large unsigned position from turning negative.
  if (static_cast<int64_t>(read) > (itemSize > 0 ? itemSize : 0)) Fail("read %u bytes of a %d-byte item", read, itemSize);
  const uint8_t* b = in.File();
  // Loading must stop right after an 'X': for the item 'X', 97, 0 the position has to be 1, not
  // further into the code that follows.
  if (in.FileSize() >= 1 && itemSize >= 1 && b[0] == 'X' && read != 1) Fail("'X' read %u bytes", read);
  if (obj) {
    // Little-endian with a signed high byte: 97, 0 gives 97, while 97, 255 gives 97 - 256 = -159,
    // which fits no kind.
    const int code = b[0] + 256 * static_cast<int8_t>(b[1]);
    const bool fits = (code == 97 && dynamic_cast<CAniObjDLists*>(obj)) || (code == 95 && dynamic_cast<ParticleSystem*>(obj)) ||
                      ((code == 94 || code == 96 || code == 98 || code == 101) && dynamic_cast<AniObj_v4*>(obj));
    if (!fits) Fail("code %d built the wrong kind of model", code);
    CAniMgr* player = CAniMgr::LoadAni(obj);
    if (player && player->GetAniObj() != obj) Fail("the player answers another model");
    if (code == 95 && player) Fail("a particle system got a player");
    // The player goes first because it still refers to obj.
    delete player;
    delete obj;
  }
  kvfuzz::ClearGLErrors();
  return 0;
}

std::vector<uint8_t> Box(uint16_t code) {
  content::QuadMeshBuilder b;
  const uint8_t white[4] = {255, 255, 255, 255};
  b.Group(1, {{20, 0}}, true);
  const float lo[3] = {-1, -1, -1}, hi[3] = {1, 1, 1};
  b.Box(lo, hi, false, white);
  content::Type97Mesh m = b.Build();
  // Only the code changes, so a code such as 93 arrives with a complete type 97 body behind it.
  m.typeCode = code;
  return content::WriteType97(m);
}

void Seeds(std::vector<kvfuzz::Seed>& out) {
  out.push_back({"box97", kvfuzz::MakeInput(Box(97), {1})});
  out.push_back({"box97_short", kvfuzz::MakeInput(Box(97), {0, 40, 0, 0, 0})});
  out.push_back({"box93", kvfuzz::MakeInput(Box(93), {1})});
  out.push_back({"x_item", kvfuzz::MakeInput({'X', 97, 0}, {1})});
  // Whole animated models, with the item's size their own or cut short.
  for (int type : {98, 101}) {
    const std::vector<uint8_t> model = content::WriteAnimModel(content::SampleChainModel(type));
    out.push_back({"anim" + std::to_string(type), kvfuzz::MakeInput(model, {1})});
    out.push_back({"anim" + std::to_string(type) + "_cut", kvfuzz::MakeInput(model, {0, 120, 0, 0, 0})});
  }
  content::BoxModelSpec crowd;
  crowd.meshes = 100;
  crowd.pivots = 200;
  out.push_back({"anim_many_meshes", kvfuzz::MakeInput(content::WriteAnimModel(content::BoxAnimModel(crowd)), {1})});
  // Bare codes with four bytes behind them. 99 and 100 are included although FuzzOne accepts no
  // object for them.
  for (uint8_t code : {94, 95, 96, 98, 99, 100, 101})
    out.push_back({"code" + std::to_string(code), kvfuzz::MakeInput({code, 0, 1, 2, 3, 4}, {1})});
}

KV_FUZZ_TARGET("model_factory", FuzzOne, Seeds);

}  // namespace
