// Lib 0 of a package read by Game's three section loaders, once or for two packages, up
// to a fuzzed end: scene numbers follow one another, every id kept lies in range and no
// table holds more records than the bytes could carry.
#include <vector>

#include "Game.h"
#include "IO/File_CNT.h"
#include "content/PackageConfig.h"
#include "support/FuzzAssets.h"
#include "support/FuzzTarget.h"

namespace {

using kvfuzz::Fail;

// Draws the package count and the end offset first, then serves the file bytes as an asset and
// hands one reader to the scene, map-offset and car loaders in that order. What the Game then
// holds is compared with limits worked out from the input size and with each table's own index
// rules. Seeds builds well-formed libs through the content writer, then spoils single records or
// draws a shorter end.
constexpr const char* kName = "lib0.bin";

int FuzzOne(const uint8_t* data, size_t size) {
  kvfuzz::Input in(data, size);
  const int packages = in.Range(1, 2);
  const uint32_t end = in.Bool() ? static_cast<uint32_t>(in.FileSize()) : in.Position(static_cast<uint32_t>(in.FileSize()));
  kvfuzz::FuzzAssets assets;
  assets.SetAsset(kName, in.File(), in.FileSize());

  Game* game = new Game(const_cast<char*>("Droid"), 854, 480, 0, 0);
  for (int p = 0; p < packages; ++p) {
    // Every pass opens the same asset afresh, so a second package repeats the first one's bytes
    // under another package number; the size limit below is multiplied by the pass count for that
    // reason.
    IFileReadI* reader = IFileReadI::Open(kName, false);
    if (!reader) break;
    game->LoadConfig_Scenes(reader, p, end);
    game->LoadConfig_MapOffsets(reader, end);
    game->LoadConfig_Cars(reader, p, end);
    IFileReadI::Close(reader);
  }
  const size_t bytes = in.FileSize() * static_cast<size_t>(packages);
  // The cast comes before the multiplication, so the product is formed in size_t. At 90 bytes a
  // scene and 72 a car, 900 bytes allow 10 scenes and 12 cars. A count of -1 would wrap to a huge
  // value and fail as well.
  if (static_cast<size_t>(game->GetSceneCount()) * 90 > bytes) Fail("%d scenes from %zu bytes", game->GetSceneCount(), bytes);
  if (static_cast<size_t>(game->GetCarCount()) * 72 > bytes) Fail("%d cars from %zu bytes", game->GetCarCount(), bytes);
  if (game->m_cityCount < 0 || game->m_cityCount > Game::kMaxCities) Fail("%d cities", game->m_cityCount);
  for (int n = 1; n <= game->GetSceneCount(); ++n) {
    const SceneInfo* s = game->GetScene(n);
    if (!s || s->sceneNumber != n || s->numberInPackage < 1) Fail("scene %d numbered %d", n, s ? s->sceneNumber : -1);
  }
  for (int i = 0; i < game->GetCarCount(); ++i) {
    const CarInfo_Player& c = game->m_cars[i];
    if (c.model < 0 || c.model > 99 || c.animatedObject < 0 || c.animatedObject > 79)
      Fail("car %d kept with model %d, object %d", i, c.model, c.animatedObject);
  }
  if (game->GetCar_GenericCount() > game->GetCarCount()) Fail("%d base cars of %d", game->GetCar_GenericCount(), game->GetCarCount());
  // Lookups count from 1, so the number just past the last scene must give null.
  if (game->GetSceneMapOffsets(game->GetSceneCount() + 1)) Fail("map offsets past the scenes");
  delete game;
  return 0;
}

content::Lib0Content SeedLib(int scenes) {
  content::Lib0Content lib;
  for (int c = 0; c < scenes; ++c) {
    content::Lib0Scene s;
    s.regionStringId = c % 2 ? 1238 : 1239;
    // Scene 0 gets 0 to 3, scene 1 gets 4 to 7, scene 2 gets 8 to 11, and scene 3 starts again at
    // 0.
    for (int k = 0; k < 4; ++k) s.slots[k] = {(4 * c + k) % 12, 1, 2};
    lib.scenes.push_back(s);
    lib.mapOffsets.push_back({12345, 20000, 10, -10});
  }
  for (int i = 0; i < 3; ++i) {
    content::Lib0PlayerCar car;
    car.model = 10 + i;
    car.animatedObject = i;
    car.engineSound = i;
    lib.playerCars.push_back(car);
  }
  lib.policeCars = {{1, 2}, {3, 4}, {5, 6}};
  lib.trafficCars = {{7, 8}, {7, 9}};
  return lib;
}

void Seeds(std::vector<kvfuzz::Seed>& out) {
  const std::vector<uint8_t> four = content::WriteLib0(SeedLib(4));
  out.push_back({"four_scenes", kvfuzz::MakeInput(four, {0, 1})});
  out.push_back({"two_packages", kvfuzz::MakeInput(content::WriteLib0(SeedLib(13)), {1, 1})});
  content::Lib0Content odd = SeedLib(2);
  for (auto& slot : odd.scenes[0].slots) slot.push_back(9);
  // 100 is one above the highest model FuzzOne accepts, so the loader must not keep this car as
  // written.
  odd.playerCars[1].model = 100;
  odd.policeCars.clear();
  out.push_back({"odd_records", kvfuzz::MakeInput(content::WriteLib0(odd), {0, 1})});
  out.push_back({"cut_end", kvfuzz::MakeInput(four, {0, 0, 200, 1, 0, 0})});
}

KV_FUZZ_TARGET("package_config", FuzzOne, Seeds);

}  // namespace
