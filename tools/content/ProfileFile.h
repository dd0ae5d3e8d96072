// Writers of the data folder's saves: the profile "data.sav" (14,819 bytes) from a
// description of every field, and a package's best-results file "<package name>.sav".
// The defaults describe a new career before any unlock was applied.
#pragma once
#include <array>
#include <cstdint>
#include <string>
#include <vector>

namespace content {

struct ProfileAspect {
  float groups[4][3] = {};
  int8_t decal = -1;
};

// An empty profile slot: group-0 hue -1, no decal.
ProfileAspect EmptyAspect();

struct ProfileDescription {
  uint32_t magic = 0x77770059;
  int32_t language = -1;
  int32_t masterVolume = 100, effectsVolume = 100, musicVolume = 100, engineVolume = 50;
  uint8_t controlMode = 1;
  uint8_t buttonVariant = 1;
  std::array<uint8_t, 5> handlingSwitches = {0, 0, 0, 0, 0};  // A to E
  std::array<uint8_t, 4> reservedBytes = {};
  uint16_t assistLevel = 3;
  int32_t steeringSensitivity = 100;
  int32_t speedUnit = 1;
  uint8_t altButtons = 0;
  std::array<uint8_t, 5> oneTimeFlags = {};
  std::array<uint8_t, 8> trackFlags = {};
  int32_t cameraView = 5;
  uint8_t showRankBadges = 1;
  std::array<uint8_t, 4> visualBlock = {2, 0, 0, 0};
  std::array<uint8_t, 100> ownedCars = {};
  int32_t reservedWordC = 0;
  int32_t totalPoints = 0;
  int32_t money = 0;
  int32_t eventsWon = 0;
  std::array<uint8_t, 30> eventWonBits = {};
  int32_t lastGarageCar = 0;
  int32_t reservedWordA = -1;
  int32_t reservedWordB = 0;
  uint8_t selectedGirl = 255;
  int32_t highestCompletionLevel = 0;
  std::array<int32_t, 48> bestScore = {};
  std::array<uint8_t, 48> bestRank = {};  // 255 = none (set by the constructor)
  std::array<uint8_t, 48> wins = {};
  std::array<uint8_t, 48> reservedEventBytes = {};
  // Per car model, per kit: {owned, equipped}.
  std::vector<std::array<uint8_t, 60>> tuningKits = std::vector<std::array<uint8_t, 60>>(100);
  std::vector<ProfileAspect> storedAspects = std::vector<ProfileAspect>(80, EmptyAspect());
  std::vector<ProfileAspect> confirmedAspects = std::vector<ProfileAspect>(80, ProfileAspect{{}, 0});
  std::array<uint8_t, 48> cityEventLocks = {};  // nonzero = locked (set by the constructor)
  std::array<uint8_t, 100> newCarMarks = {};
  std::array<int32_t, 2> gameWords = {};
  std::array<std::array<int32_t, 2>, 16> achievements = {};  // {flags, current value}
  int32_t tutorialCount = 0;
  std::array<int32_t, 29> tutorials = {};
  int32_t minimapStyle = 1;
  int32_t reservedCounter = -1;

  ProfileDescription();
  // City c, slot s: bit 7 - 4 x (c mod 2) - s of byte c / 2.
  void SetEventWon(int city, int slot);
};

std::vector<uint8_t> WriteProfile(const ProfileDescription& profile);

// One record of a best-results file.
struct SceneResult {
  int32_t numberInPackage = 1;
  int32_t bestTime = 0x3FFFFFFF;
  int32_t bestScore = 0;
  std::array<uint8_t, 10> shortcuts = {};
};

std::vector<uint8_t> WriteResults(const std::vector<SceneResult>& records);

// "<package name>.sav"
std::string ResultsFileName(const std::string& packageName);

}  // namespace content
