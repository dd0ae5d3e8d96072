// Every committed input of every fuzz target (its seed corpus and the inputs that once
// made it fail) replayed through the target's own function, under the suite's sanitizers.
#include <gtest/gtest.h>
#include <platform/Platform.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <iterator>
#include <string>
#include <vector>

#include "support/FuzzTarget.h"

namespace {

namespace fs = std::filesystem;

std::string g_input;

void RecordFailure(const char* target, const char* message) {
  ADD_FAILURE() << target << " on " << g_input << ": " << message;
}

std::vector<uint8_t> ReadBytes(const fs::path& path) {
  std::ifstream in(path, std::ios::binary);
  return std::vector<uint8_t>(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
}

// The inputs of a folder, in name order; dot files hold the folder in git.
std::vector<fs::path> Inputs(const fs::path& folder) {
  std::vector<fs::path> out;
  if (!fs::is_directory(folder)) return out;
  for (const auto& entry : fs::directory_iterator(folder))
    if (entry.is_regular_file() && entry.path().filename().string()[0] != '.') out.push_back(entry.path());
  std::sort(out.begin(), out.end());
  return out;
}

fs::path TargetFolder(const std::string& name) { return fs::path(KV_SOURCE_DIR) / "fuzz" / name; }

std::vector<std::string> TargetNames() {
  std::vector<std::string> names;
  for (const kvfuzz::Target& target : kvfuzz::Targets()) names.push_back(target.name);
  return names;
}

class FuzzInputs : public ::testing::TestWithParam<std::string> {
 protected:
  void SetUp() override {
    target_ = kvfuzz::FindTarget(GetParam());
    ASSERT_NE(target_, nullptr);
    kvfuzz::SetCurrentTarget(target_->name);
    kvfuzz::SetFailureHandler(RecordFailure);
    platform_SetLogQuiet(1);
  }
  void TearDown() override {
    platform_SetLogQuiet(0);
    kvfuzz::SetFailureHandler(nullptr);
  }
  const kvfuzz::Target* target_ = nullptr;
};

TEST_P(FuzzInputs, ReplaysCorpusAndRegressions) {
  const std::vector<fs::path> corpus = Inputs(TargetFolder(GetParam()) / "corpus");
  EXPECT_FALSE(corpus.empty()) << "no seed corpus for " << GetParam();
  std::vector<fs::path> all = corpus;
  for (const fs::path& path : Inputs(TargetFolder(GetParam()) / "regressions")) all.push_back(path);
  for (const fs::path& path : all) {
    g_input = path.parent_path().filename().string() + "/" + path.filename().string();
    const std::vector<uint8_t> bytes = ReadBytes(path);
    EXPECT_EQ(target_->fuzz(bytes.data(), bytes.size()), 0) << g_input;
  }
}

// The committed seeds are what the content writers make now (scripts/fuzz.sh --seeds
// writes them again).
TEST_P(FuzzInputs, CommittedSeedsMatchTheWriters) {
  std::vector<kvfuzz::Seed> seeds;
  ASSERT_NE(target_->seeds, nullptr);
  target_->seeds(seeds);
  EXPECT_FALSE(seeds.empty());
  for (const kvfuzz::Seed& seed : seeds) {
    const fs::path path = TargetFolder(GetParam()) / "corpus" / seed.name;
    ASSERT_TRUE(fs::exists(path)) << path << " is missing: run scripts/fuzz.sh --seeds";
    EXPECT_EQ(ReadBytes(path), seed.bytes) << path << " is stale: run scripts/fuzz.sh --seeds";
  }
}

INSTANTIATE_TEST_SUITE_P(Targets, FuzzInputs, ::testing::ValuesIn(TargetNames()),
                         [](const ::testing::TestParamInfo<std::string>& info) { return info.param; });

}  // namespace
