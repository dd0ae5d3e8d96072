// "gamecfg.bar" and "ia.bar" read by Game::LoadConfigFiles and Game::InitGame: every table
// stays within its capacity whatever the file says, and a load twice over frees the first
// trees.
#include <vector>

#include "Game.h"
#include "IO/File_CNT.h"
#include "Lib3D/CTrailManager.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/Shader/Shader.h"
#include "PointsSystem/PointSystem.h"
#include "content/GameConfig.h"
#include "support/FuzzAssets.h"
#include "support/FuzzTarget.h"

namespace {

using kvfuzz::Fail;

// Runs after every load. The counts are tested ahead of the loops that use them as bounds, because
// the node and kit walks below read as many records as the game claims to hold.
void CheckTables(const Game& game) {
  if (game.m_tuningKitCount < 0 || game.m_tuningKitCount > 30) Fail("%d kits", game.m_tuningKitCount);
  if (game.m_pointOverrideCount < 0 || game.m_pointOverrideCount > Game::kMaxPointOverrides)
    Fail("%d overrides", game.m_pointOverrideCount);
  for (int t = 0; t < 2; ++t) {
    const UnlockNode* nodes = t ? game.m_unlockTreeB : game.m_unlockTreeA;
    const int count = t ? game.m_unlockTreeBCount : game.m_unlockTreeACount;
    // A tree without nodes may have a null pointer; only a positive count needs an array behind
    // it.
    if (count < 0 || (count > 0 && !nodes)) Fail("tree %d: %d nodes at %p", t, count, static_cast<const void*>(nodes));
    for (int n = 0; n < count; ++n)
      if (nodes[n].count < 0 || nodes[n].count > 32) Fail("tree %d node %d holds %d entries", t, n, nodes[n].count);
  }
  // The tenth word, index 9, must be 100 in each kit. The seed kits give only nine values, so this
  // word is checked apart from them.
  for (int i = 0; i < game.m_tuningKitCount; ++i)
    if (game.m_tuningKits[i].words[9] != 100) Fail("kit %d unlock level %d", i, game.m_tuningKits[i].words[9]);
  if (!game.m_pointSystem) Fail("no point system");
}

int FuzzOne(const uint8_t* data, size_t size) {
  kvfuzz::Input in(data, size);
  // Both choices are drawn before the branch, so the control bytes are taken in the same order for
  // either file. The number of loads matters only to "gamecfg.bar".
  const bool aiFile = in.Bool();
  const int loads = in.Range(1, 2);
  kvfuzz::FuzzAssets assets;
  assets.SetAsset(aiFile ? "ia.bar" : "gamecfg.bar", in.File(), in.FileSize());

  Game* game = new Game(const_cast<char*>("Droid"), 854, 480, 0, 0);
  g_pMainGameClass = game;
  if (aiFile) {
    // The steps before the AI profiles need a trail manager and a shader manager.
    g_pTrailManager = new CTrailManager[1];
    g_pLib3D = new Lib3D;
    g_pLib3D->m_shaderMgr = new ShaderMgr;
    if (game->InitGame() != 0) Fail("InitGame failed");
    if (game->m_activeAiProfile != game->m_aiProfiles[0]) Fail("profile 0 is not active");
    const bool whole = in.FileSize() == content::kAiFileSize;
    for (int v = 0; v < 22 && whole; ++v) {
      // Two bytes, low one first, with the cast restoring the sign: 0x2c 0x01 gives 300 and 0xff
      // 0xff gives -1.
      const short want = static_cast<short>(in.File()[2 * v] | (in.File()[2 * v + 1] << 8));
      if (game->m_aiProfiles[0][v] != want) Fail("value %d of profile 0: %d, file %d", v, game->m_aiProfiles[0][v], want);
    }
    // A file of another size must leave the profile at zero; its first value stands for the rest.
    if (!whole && game->m_aiProfiles[0][0] != 0) Fail("a file of %zu bytes was read", in.FileSize());
  } else {
    // The second round loads into the same Game, so a count that grew instead of starting again,
    // say from 30 kits to 60, breaks its limit in CheckTables.
    for (int i = 0; i < loads; ++i) {
      game->LoadConfigFiles();
      CheckTables(*game);
    }
  }
  delete game;
  g_pMainGameClass = nullptr;
  return 0;
}

content::GameConfigFile SeedConfig() {
  content::GameConfigFile f;
  for (int e = 0; e < 31; ++e) f.eventPoints.push_back({static_cast<int16_t>(e), 2, 3, 4});
  f.crimeThresholds = {10, 20, 30, 40, 50};
  f.slots = {1, 2, 3, 4, 5, 6, 7, 8};
  f.girls.resize(5);
  // Ten times three makes 30 kits, exactly the most that CheckTables accepts.
  for (int t = 0; t < 10; ++t)
    for (int l = 0; l < 3; ++l) f.kits.push_back({l, t, {1, 2, 3, 4, 5, 6, 700, 0, 9}});
  for (int i = 0; i < 49; ++i) f.thresholds.push_back(100 * i);
  f.treeA = {{0, {{1, 11, 0}, {5, 0, 0}}}, {1, {{2, 0, 1}, {3, 1, 0}, {4, 1, 0}}}};
  f.treeB = {{2, {{5, 1, 2}}}};
  f.aiValues[40] = 105;
  f.overrides = {{6, 4, 400}};
  return f;
}

void Seeds(std::vector<kvfuzz::Seed>& out) {
  std::vector<uint8_t> full;
  content::WriteGameConfig(SeedConfig(), full);
  out.push_back({"full_config", kvfuzz::MakeInput(full, {0, 1})});
  content::GameConfigFile odd = SeedConfig();
  // The list of kits becomes 31, one past its limit, and a node gets 40 entries where 32 are
  // allowed. Tree B claims -1 nodes and has none.
  odd.eventPoints.resize(33);
  odd.kits.push_back(odd.kits[0]);
  odd.treeA[1].entries.resize(40);
  odd.treeBCountOverride = true;
  odd.treeBCount = -1;
  odd.treeB.clear();
  out.push_back({"oversized_counts", kvfuzz::MakeInput(content::EncodeGameConfig(odd), {0, 0})});
  std::vector<uint8_t> cut = full;
  cut.resize(cut.size() / 2);
  out.push_back({"cut_config", kvfuzz::MakeInput(cut, {0, 0})});
  std::array<content::AiProfile, 10> profiles{};
  // Each value is different, so a shifted read shows: profile 0 holds 0 to 21, and value 5 of
  // profile 3 is 71.
  for (int i = 0; i < 10; ++i)
    for (int v = 0; v < 22; ++v) profiles[i][v] = static_cast<int16_t>(i * 22 + v);
  out.push_back({"ai_profiles", kvfuzz::MakeInput(content::WriteAiProfiles(profiles), {1})});
}

KV_FUZZ_TARGET("game_config", FuzzOne, Seeds);

}  // namespace
