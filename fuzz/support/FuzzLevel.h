// A level lib around fuzzed bytes: the general package with lib 0 one scene record and
// lib `lib` the bytes as they are (scene 1's item is item 1), bound, with a Game over it and
// a race scene of that Game. Deleted with the object.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

#include "support/FuzzAssets.h"

class Game;
class Scene;

namespace kvfuzz {

class FuzzLevel {
 public:
  FuzzLevel(int lib, const uint8_t* data, size_t size);
  ~FuzzLevel();
  FuzzLevel(const FuzzLevel&) = delete;
  FuzzLevel& operator=(const FuzzLevel&) = delete;

  Game* game = nullptr;
  Scene* scene = nullptr;

 private:
  FuzzAssets m_assets;
  std::vector<uint8_t> m_archive;
};

// One indexed sub-file with an empty item 0 and the given item 1.
std::vector<uint8_t> LevelLib(const std::vector<uint8_t>& item1);

}  // namespace kvfuzz
