// A scene file item (sub-file 9): placed objects with their attribute texts, the light
// block and the guide line, read by the race scene from a reader bounded to the item; the
// scene that read it is then torn down.
#include <vector>

#include "Game.h"
#include "IO/File_CNT.h"
#include "Scene/NavLine.h"
#include "Scene/Scene.h"
#include "Scene/StaticSceneObject.h"
#include "content/LevelFiles.h"
#include "content/ObjectAttributes.h"
#include "support/FuzzAssets.h"
#include "support/FuzzTarget.h"

namespace {

using kvfuzz::Fail;

const char* const kAssetName = "fuzz_scene.bin";

int FuzzOne(const uint8_t* data, size_t size) {
  kvfuzz::Input in(data, size);
  kvfuzz::FuzzAssets assets;
  LZMAFile* file = kvfuzz::OpenInputFile(assets, in, kAssetName);
  if (!file) return 0;
  Scene* scene = new Scene;
  scene->m_sceneItemBytes = in.ItemBytes();
  const int rc = scene->LoadSceneFromFile(1, file);
  if (rc != 0 && rc != -1 && rc != -2 && rc != -3 && rc != -5 && rc != -6 && rc != -9) Fail("LoadSceneFromFile gave %d", rc);
  // Each object read whole takes 33 bytes of the item (the last one made may be cut short).
  if (scene->m_staticObjectCount > 0 && 2 + static_cast<int64_t>(scene->m_staticObjectCount - 1) * 33 > scene->m_sceneItemBytes)
    Fail("%d objects from %lld bytes", scene->m_staticObjectCount, static_cast<long long>(scene->m_sceneItemBytes));
  for (int i = 0; i < scene->m_staticObjectCount; ++i) {
    const StaticSceneObject* o = scene->m_staticObjects[i];
    if (!o) continue;
    if (o->m_renderKind > 15 || o->m_renderKind == 5 || o->m_renderKind == 6) Fail("object %d of kind %d", i, o->m_renderKind);
    if (o->m_attributes.m_particleCount > 5 || o->m_attributes.m_soundCount > 5) Fail("object %d: too many ids", i);
  }
  if (scene->m_navLine && scene->m_navLine->m_segmentCount * 48 > scene->m_sceneItemBytes) Fail("guide line past the item");
  delete scene;
  LZMAFile::Close(file);
  return 0;
}

void Seeds(std::vector<kvfuzz::Seed>& out) {
  content::SceneFileItem s;
  content::ObjectAttributeSet a;
  a.particles = {30801};
  a.sounds = {150};
  a.invisible = true;
  for (int i = 0; i < 6; ++i) {
    content::PlacedObject o;
    o.model = static_cast<uint16_t>(100 + i);
    o.kind = static_cast<uint8_t>(i);
    o.flags = 0x10;
    o.pos[1] = 100.0f * i;
    if (i % 2) o.attributes = content::ObjectAttributeText(a);
    s.objects.push_back(o);
  }
  content::LightRecord omni, spot, spec;
  spot.kind = content::kLightSpot;
  spec.kind = content::kLightSpecular;
  s.lights = {omni, spot, spec};
  s.guideLine.resize(2);
  const std::vector<uint8_t> control = {1};
  out.push_back({"six_objects_three_lights", kvfuzz::MakeInput(content::WriteSceneFileItem(s), control)});
  s.guideLine.clear();
  s.lights.clear();
  out.push_back({"no_lights_no_guide_line", kvfuzz::MakeInput(content::WriteSceneFileItem(s), control)});
}

}  // namespace

KV_FUZZ_TARGET("scene_file", FuzzOne, Seeds);
