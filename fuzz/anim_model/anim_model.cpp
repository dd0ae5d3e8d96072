// An animated skinned model (types 98 and 101) through the model factory, then a player
// on it: animations started and queued, frames set, every pivot, mesh and placeholder
// computed, materials and morphs evaluated and the model drawn, in fuzzed order.
#include <vector>

#include "IO/File_CNT.h"
#include "Lib3D/Animation/AniMgr_v4.h"
#include "Lib3D/Animation/AniObj_v4.h"
#include "Lib3D/Matrix.h"
#include "content/AnimModelFile.h"
#include "support/FuzzAssets.h"
#include "support/FuzzGL.h"
#include "support/FuzzTarget.h"

namespace {

using kvfuzz::Fail;

// This name is only a key: the assets serve the input's bytes under it, and the open call below
// must ask for the same string.
const char* const kAssetName = "fuzz_anim.bin";
// Bounds the work one input can cause; the loop also stops earlier once the input runs out.
constexpr int kMaxOps = 64;

// Loads the input as one asset, then lets the remaining control bytes pick operations on a player
// built over the model. An input that yields no file, no object or another object type ends early
// with 0, which is not a failure.
int FuzzOne(const uint8_t* data, size_t size) {
  kvfuzz::Input in(data, size);
  if (!kvfuzz::EnsureDrawing()) return 0;
  kvfuzz::FuzzAssets assets;
  assets.SetAsset(kAssetName, in.File(), in.FileSize());
  LZMAFile* file = LZMAFile::Open(kAssetName);
  if (!file) return 0;
  const int itemSize = static_cast<int>(in.FileSize());
  CAniObj* obj = CAniObj::LoadObj(file, nullptr, 0, nullptr, 0, nullptr, 0, false, itemSize, 0);
  // This check comes before the null test on obj, so a load that gives up must also have stayed
  // within the item's bytes.
  if (file->ftell() > static_cast<uint32_t>(itemSize)) Fail("read %u bytes of a %d-byte item", file->ftell(), itemSize);
  LZMAFile::Close(file);
  if (!obj) return 0;
  // The downcast below is unchecked, so any type other than these two has to be turned away and
  // deleted first.
  if (obj->GetType() != 98 && obj->GetType() != 101) {
    delete obj;
    return 0;
  }
  AniObj_v4* model = static_cast<AniObj_v4*>(obj);
  AniMgr_v4* player = new AniMgr_v4(model);
  // A player that fails to initialise gets no operations, but both deletes below still run.
  if (player->Init() == 0) {
    CMatrix m;
    float lo[3], hi[3];
    for (int step = 0; step < kMaxOps && !in.Exhausted(); ++step) {
      // The remainder is 0 to 8: eight numbered cases, with 8 falling to the default.
      switch (in.U8() % 9) {
        // The index range reaches past both ends of the model's animations, so the player also
        // meets indices that name none.
        case 0: player->SetAnim(in.Range(-2, model->m_animCount + 2), in.Bool(), in.Range(0, 400)); break;
        case 1: player->QueueAnim(in.Range(-2, model->m_animCount + 2), in.Bool()); break;
        // Quarter steps give fractional and negative frames: -40 becomes -10.0, 3 becomes 0.75 and
        // 400 becomes 100.0.
        case 2: player->SetFrame(static_cast<float>(in.Range(-40, 400)) * 0.25f); break;
        case 3: player->UpdateAnim(); break;
        case 4:
          player->ClearComputedPivots();
          player->ComputeBasePivot();
          // The bound is one more than the mesh count, so the last call asks for a mesh that does
          // not exist.
          for (int i = 0; i < model->m_meshCount + 1; ++i) player->ComputeMeshPivots(i);
          break;
        case 5:
          // Starts at -1 and includes the count itself, so one index on each side of the valid
          // ones is tried.
          for (int i = -1; i <= model->m_globalCount; ++i) player->ComputeGlobalPivot(i);
          break;
        case 6: player->ComputePCH(in.Range(-1, model->m_pchCount + 1), &m, in.Bool()); break;
        case 7:
          // Materials, morphs and the base pivot are brought up to date before the buffers are
          // sent and drawn. The second send takes fuzzed arguments, and the buffers are cleared
          // before the next operation.
          player->EvalMtls();
          player->EvalMorphs();
          player->ClearComputedPivots();
          player->ComputeBasePivot();
          player->SendBuffersToGPU(false, 0, 0);
          player->RenderMeshRange(in.Range(-1, 2), in.Range(0, model->m_meshCount + 2), in.Bool());
          player->SendBuffersToGPU(true, in.Range(-1, 2), in.Range(-1, 2));
          player->RenderMesh(in.Range(-1, model->m_meshCount + 1), 0);
          player->ClearBuffersFromGPU();
          kvfuzz::ClearGLErrors();
          break;
        default: player->ComputeBoundingBox(lo, hi); break;
      }
    }
  }
  // The player was built on the model, so it goes first and its destructor can never meet a freed
  // model.
  delete player;
  delete obj;
  return 0;
}

void Seeds(std::vector<kvfuzz::Seed>& out) {
  // Every seed shares these control bytes, so the seeds differ only in their model. The first
  // byte, 0, selects SetAnim.
  const std::vector<uint8_t> play = {0, 0, 1, 100, 4, 5, 2, 40, 3, 4, 6, 0, 1, 1, 0, 1, 3, 4, 8, 7, 0, 2, 1, 1, 1, 0};
  out.push_back({"chain_98", kvfuzz::MakeInput(content::WriteAnimModel(content::SampleChainModel(98)), play)});
  out.push_back({"chain_101", kvfuzz::MakeInput(content::WriteAnimModel(content::SampleChainModel(101)), play)});
  content::AnimModel skinned = content::SampleChainModel(98);
  // The weights of each entry add up to 1: the first is split evenly over two pivots, the second
  // rests on one.
  skinned.meshes[0].meshPivots = {{{0, 0.5f}, {1, 0.5f}}, {{1, 1.0f}}};
  skinned.clips[0].channels[5] = content::AnimChannel::CopyRot();
  // The copy is taken after the channel was changed, so both clips carry the copied rotation.
  skinned.clips.push_back(skinned.clips[0]);
  out.push_back({"influences_copyrot_two_anims", kvfuzz::MakeInput(content::WriteAnimModel(skinned), play)});
  content::AnimModel lookAt = content::SampleChainModel(101);
  lookAt.clips[0].channels[5] = content::AnimChannel::LookAt(5, 0, 2, 2);
  out.push_back({"look_at", kvfuzz::MakeInput(content::WriteAnimModel(lookAt), play)});
  content::ArmModelSpec arm;
  arm.normals = true;
  out.push_back({"arm_slots", kvfuzz::MakeInput(content::WriteAnimModel(content::ArmAnimModel(arm)), play)});
  // The same spec is reused, so this arm keeps the normals set for the previous seed.
  arm.thirtyWeights = true;
  arm.weightEntries = 30;
  out.push_back({"arm_weights", kvfuzz::MakeInput(content::WriteAnimModel(content::ArmAnimModel(arm)), play)});
  content::BoxModelSpec boxes;
  boxes.meshes = 3;
  boxes.pivots = 4;
  boxes.translucentShader = 8;
  out.push_back({"boxes_translucent", kvfuzz::MakeInput(content::WriteAnimModel(content::BoxAnimModel(boxes)), play)});
  // Large counts, as big real files have them: thousands of channels, many pivots and meshes.
  content::AnimModel channels = content::SampleChainModel(98);
  while (channels.clips[0].channels.size() < 3000) channels.clips[0].channels.push_back(content::AnimChannel::Const({0, 0, 0, 1}));
  out.push_back({"three_thousand_channels", kvfuzz::MakeInput(content::WriteAnimModel(channels), play)});
  // More values than the 16-bit channel table holds: refused (its saved pose was once sized
  // from the wrapped total).
  while (channels.clips[0].channels.size() < 16386) channels.clips[0].channels.push_back(content::AnimChannel::Const({0, 0, 0, 1}));
  // At four values a channel, 16,386 channels make 65,544 values, which would wrap to 8 in 16
  // bits.
  out.push_back({"channel_total_past_16_bits", kvfuzz::MakeInput(content::WriteAnimModel(channels), play)});
  content::BoxModelSpec crowd;
  crowd.meshes = 120;
  crowd.pivots = 250;
  crowd.animations = 3;
  out.push_back({"many_meshes_and_pivots", kvfuzz::MakeInput(content::WriteAnimModel(content::BoxAnimModel(crowd)), play)});
}

KV_FUZZ_TARGET("anim_model", FuzzOne, Seeds);

}  // namespace
