// A particle-system model (type 95) as an item of lib 5, loaded through the objects
// library, then played by the particle manager for a fuzzed number of frames, drawn, and
// switched to itself with LoadEmitter.
#include <vector>

#include "CSingleton.h"
#include "IO/File_CNT.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/ObjectsLibrary.h"
#include "Lib3D/ParticlesOptimized/CParticleEmitterPool.h"
#include "Lib3D/ParticlesOptimized/ParticleEmitter.h"
#include "Lib3D/ParticlesOptimized/ParticleEmitterGroup.h"
#include "Lib3D/ParticlesOptimized/ParticleManager.h"
#include "Lib3D/ParticlesOptimized/ParticleSystem.h"
#include "Packages/GamePackageMgr.h"
#include "content/ObjectTable.h"
#include "content/ParticleSystemFile.h"
#include "support/FuzzAssets.h"
#include "support/FuzzGL.h"
#include "support/FuzzPackage.h"
#include "support/FuzzTarget.h"

namespace {

using kvfuzz::Fail;

// Wraps the input as object kId of a package, registers that package and loads the object through
// ObjectsLibrary, then lets a ParticleManager play it frame by frame under the control bytes. The
// package manager, g_pObjLib, the emitter pool and mErrorOnSDCard outlive a run, so the end of
// FuzzOne clears them in a set order. Seeds derives its records from one smoke record and varies
// mainly how many a file holds.
constexpr unsigned short kId = 30800;

int FuzzOne(const uint8_t* data, size_t size) {
  if (!kvfuzz::EnsureDrawing()) Fail("no drawing layer");
  kvfuzz::Input in(data, size);
  // The object table is written around the raw bytes, so it stays well formed and mutations fall
  // on the model inside it.
  const std::vector<uint8_t> lib5 =
      content::WriteObjectTable({{kId, std::vector<uint8_t>(in.File(), in.File() + in.FileSize())}});
  const std::vector<uint8_t> archive = kvfuzz::GeneralPackageWith({{5, lib5}});
  kvfuzz::FuzzAssets assets;
  assets.SetPackage(archive.data(), archive.size(), kvfuzz::FuzzAssets::kPlain);
  GamePackageMgr* mgr = CSingleton<GamePackageMgr>::GetInstance();
  ObjectsLibrary* lib = new ObjectsLibrary();
  g_pObjLib = lib;
  char name[64];
  IFileReadI::ChunkName(1, name, sizeof name);
  if (mgr->Package_Register(name) != 0) Fail("the package around lib 5 did not bind");

  lib->LoadObject(kId, 0);
  // The item's own first word names its model type: a mutated one loads another kind of
  // model, which the particle manager must refuse.
  CAniObj* obj = lib->GetObjAnim(kId, 0);
  // The cast below is valid only after this type test, and obj may be null when the load was
  // refused.
  if (obj && obj->GetType() == CAniObj::TYPE_PARTICLES) {
    const int n = static_cast<ParticleSystem*>(obj)->m_recordCount;
    if (n < 0 || n > ParticleSystem::kMaxRecords) Fail("%d records", n);
  }

  {
    // The enclosing block ends the manager's life before CParticleEmitterPool::Destroy, so the
    // manager is never torn down after its pool.
    ParticleManager particles;
    ParticleEmitterGroup* g = particles.AddEmitter(kId, Vector3d(0, 0, 0));
    const int frames = in.Range(0, 40);
    for (int f = 0; f < frames; ++f) {
      particles.Update();
      // The byte is drawn before g is tested, so each frame uses the same control data with or
      // without a group. Multiples of eight (0, 8, 16) reload the emitter in mid-play.
      if (in.U8() % 8 == 0 && g) g->LoadEmitter(kId);
      particles.Render();
      // g is tested here too, because a refused model may leave no group. Vertices must come in
      // whole fours: 8 passes, 6 fails.
      for (int i = 0; g && i < g->m_emitters.Count(); ++i) {
        const int v = g->m_emitters[i]->getVerticesCount();
        if (v < 0 || v > ParticleEmitter::kVertices || v % 4) Fail("%d vertices", v);
      }
    }
  }
  CParticleEmitterPool::Destroy();
  mgr->FreeAllData();
  // Cleared before the delete so that the global never points at a freed library.
  g_pObjLib = nullptr;
  delete lib;
  // Zeroed so that an error raised in this run does not carry over into the next.
  mErrorOnSDCard = 0;
  return 0;
}

void Seeds(std::vector<kvfuzz::Seed>& out) {
  content::ParticleRecord smoke;
  smoke.spread = 5;
  smoke.speedMin = 1, smoke.speedMax = 4;
  smoke.lifeMin = 4, smoke.lifeMax = 12;
  smoke.elevation = 90, smoke.headingRange = 360;
  smoke.alphaStart = 0, smoke.alphaMidMin = 120, smoke.alphaMidMax = 160, smoke.alphaEnd = 0, smoke.alphaMidTime = 4;
  for (int c = 0; c < 3; ++c) smoke.colorStart[c] = smoke.colorEnd[c] = 180;
  smoke.colorMidMin[0] = 100, smoke.colorMidMax[0] = 200, smoke.colorMidTime = 6;
  smoke.textureId = 30801;
  smoke.sizeStartMin = 8, smoke.sizeStartMax = 12, smoke.sizeEndMin = 30, smoke.sizeEndMax = 40;
  smoke.emissionRate = 15, smoke.spinRange = 30, smoke.maxParticles = 0;
  smoke.turnTarget = 0, smoke.turnStartMax = 4, smoke.turnDurationMax = 6;
  // Starts as a copy of smoke, so whatever is not set below, such as the sizes, lifetimes and
  // texture, keeps smoke's values.
  content::ParticleRecord flame = smoke;
  flame.blend = 1, flame.direction[0] = -1, flame.driftStep = 2, flame.startDelay = 3, flame.maxParticles = 9;
  flame.alignToMotion = 1, flame.spreadZ = 1;
  // The multiples of eight in this list, 0, 8, 0 and 0, are the ones that trigger LoadEmitter when
  // a frame draws them.
  const std::vector<uint8_t> control = {30, 1, 2, 3, 0, 5, 6, 7, 8, 0, 1, 2, 3, 4, 5, 6, 7, 0, 9, 9, 9, 9, 9, 9};
  out.push_back({"two_records", kvfuzz::MakeInput(content::WriteParticleSystem({smoke, flame}), control)});
  out.push_back({"one_record", kvfuzz::MakeInput(content::WriteParticleSystem({smoke}), control)});
  out.push_back({"no_records", kvfuzz::MakeInput(content::WriteParticleSystem({}), {4})});
  out.push_back({"count_over_five", kvfuzz::MakeInput(content::WriteParticleSystem(std::vector<content::ParticleRecord>(6, flame)), control)});
  // The largest count the byte holds, every record present.
  out.push_back({"count_127", kvfuzz::MakeInput(content::WriteParticleSystem(std::vector<content::ParticleRecord>(127, smoke)), control)});
}

KV_FUZZ_TARGET("particle_system", FuzzOne, Seeds);

}  // namespace
