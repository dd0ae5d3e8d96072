// A sample of the older particle module's stored form: sparks thrown up from a ring, in
// the dust sprite, fading under gravity. Nothing in the game loads it (the module has no
// caller); tests and tools read it from effects/.
#include "DemoStep.h"
#include "content/AnimModelFile.h"
#include "content/ByteWriter.h"
#include "content/EmitterFile.h"

KV_DEMO_STEP(49, "older emitter sample") {
  content::OlderEmitter sparks = content::SampleDiscEmitter(30912);
  sparks.kind = 4;  // streaks along their flight
  sparks.randomSpeed = 0.5f;
  sparks.lifetimeRandom = 25;
  sparks.particleAnims[0].channels[0] = content::AnimChannel::Linear(2, 3, {1, 0.9f, 0.5f, 1, 0.3f, 0.1f});
  sparks.particleParms[0].enabled = 1;
  const std::string dir = ctx.outDir + "/effects";
  return content::MakeDirs(dir) && content::WriteFile(dir + "/older_sparks.emitter", content::WriteOlderEmitter(sparks));
}
