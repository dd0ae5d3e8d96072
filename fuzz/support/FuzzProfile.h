// What the profile and results targets share: a Game with small career tables over a
// data folder kept in memory, made for one input and gone after it (other targets run in the
// same process).
#pragma once
#include <string>

class Game;

namespace kvfuzz {

class ProfileGame {
 public:
  // The career tables of tests/support/CareerTables.h; the profile back to its
  // constructor's values, with its arrays.
  ProfileGame();
  ~ProfileGame();
  ProfileGame(const ProfileGame&) = delete;
  ProfileGame& operator=(const ProfileGame&) = delete;

  Game* game() const { return m_game; }
  // "<data folder>/<name>"
  std::string Path(const char* name) const;
  // Puts the file into the data folder (kept in memory, as every save of the target is);
  // false when it cannot.
  bool Put(const char* name, const uint8_t* data, size_t size) const;
  void Remove(const char* name) const;

 private:
  Game* m_game;
  std::string m_previousDataDir;
};

}  // namespace kvfuzz
