// The player's profile (CGameSettings, the lazily created singleton saved as "data.sav")
// and the look of one car (CCarAspect), which the profile keeps per car.
#pragma once

#include <cstdint>

class SaveReader;
class SaveWriter;

// A car's look: four hue/saturation/value shifts, one per colour-mask layer, and a decal.
// The first 49 bytes (twelve floats and the decal) are what the profile and the replay
// header store; the pending bits never are.
class CCarAspect {
 public:
  static constexpr int kStoredSize = 49;
  static constexpr int kSlotCount = 80;
  static constexpr int kDecalCount = 50;
  // Pending bits: colour groups 0-3, and the decal.
  static constexpr unsigned char kPendingDecal = 0x20;
  static constexpr unsigned char kPendingAll = 0x2F;

  CCarAspect() { Reset(); }
  void Reset();
  // Twelve 32-bit values (the bit patterns of four groups of hue, saturation, value);
  // the decal becomes -1, the pending bits stay.
  void LoadFrom(const float* values);
  // 1 when the profile's slot holds an aspect (group-0 hue not negative), copied in;
  // 0 for an empty slot or one outside 0-79, nothing changed.
  int LoadFrom(int slot);
  // Into the profile's slot (the car's animated object id), and into its confirmed copy
  // too when confirmed. A slot outside 0-79 is refused with a log line.
  void SaveTo(int slot, bool confirmed);
  // The 49 stored bytes, little-endian.
  void SaveToStream(void* out) const;
  void LoadFromStream(const void* in);
  // A random look whose group-0 hue keeps clear of 280-320 and of the hues drawn lately.
  void Randomize(int maxDecal);

  float m_groups[4][3];
  signed char m_decal;
  unsigned char m_pending;

  // The last eight group-0 hues Randomize gave, and the next one to overwrite.
  static int m_lastColors[8];
  static int m_lastCP;
};

// The stored form of an aspect in the profile (zero until Reset).
struct StoredAspect {
  float groups[4][3];
  signed char decal;
};

class CGameSettings {
 public:
  static constexpr int kFileSize = 14819;
  static constexpr uint32_t kMagic = 0x77770059;
  static constexpr int kCarCount = 100;
  static constexpr int kKitCount = 30;
  static constexpr int kKitBytes = 60;  // per car: {owned, equipped} for each kit
  static constexpr int kEventCount = 48;
  static constexpr int kEventWonBytes = 30;
  static constexpr int kTutorialCapacity = 29;
  static constexpr int kMoneyCap = 210000000;
  static constexpr int kNewCarModel = 11;
  static constexpr int kMaxLanguage = 7;
  // Handling switches A to E.
  enum { kSwitchA, kSwitchB, kSwitchC, kSwitchD, kSwitchE, kSwitchCount };

  CGameSettings();

  // --- accessors ---
  int GetLanguage() const { return m_language; }
  void SetLanguage(int v) { m_language = v; }
  int GetMasterVolume() const { return m_masterVolume; }
  void SetMasterVolume(int v) { m_masterVolume = v; }
  int GetSoundVolume() const { return m_soundVolume; }
  void SetSoundVolume(int v) { m_soundVolume = v; }
  int GetMusicVolume() const { return m_musicVolume; }
  void SetMusicVolume(int v) { m_musicVolume = v; }
  int GetEngineVolume() const { return m_engineVolume; }
  void SetEngineVolume(int v) { m_engineVolume = v; }
  // 0 on-screen wheel, 1 tilt, 2 steering buttons (the phone's keys drive pad 0), 3 keys.
  int GetControlMode() const { return m_controlMode; }
  void SetControlMode(int mode) { m_controlMode = static_cast<unsigned char>(mode); }
  int GetControlCount() const { return m_controlCount; }
  void SetControlCount(int v) { m_controlCount = v; }
  int GetIngameCameraView() const { return m_cameraView; }
  void SetIngameCameraView(int v) { m_cameraView = v; }
  int GetUserMetrics() const { return m_speedUnit; }
  void SetUserMetrics(int v) { m_speedUnit = v; }
  int GetMinimapStyle() const { return m_minimapStyle; }
  void SetMinimapStyle(int v) { m_minimapStyle = v; }

  // City c, slot s: bit 7 - 4 x (c mod 2) - s of byte c / 2. Outside 60 cities x 4 slots:
  // false, and nothing set.
  bool IsEventWon(int city, int slot) const;
  void SetEventWon(int city, int slot);

  bool wasTutorialSeen(int id) const;
  // Appends the id; false (logged) when the list already holds 29.
  bool markTutorialAsSeen(int id);

  void ApplyPerformanceSettings();
  // The replay header's word; LoadFlags is its inverse.
  void SaveFlags(uint32_t* out) const;
  void LoadFlags(uint32_t word);

  // Allocates the three per-car arrays on the first call only, then Reset.
  void Init();
  void Release();
  bool IsInitialised() const { return m_ownedCars != nullptr; }
  // A new career (keeps the options, the confirmed aspects and the counter). 0.
  int Reset();

  // The body of "data.sav" after the magic number. Load: the number of bytes read, 0
  // when it stops after the language, -1 without arrays for a full load. Save: the
  // number of bytes written, -1 before Init.
  int Load(SaveReader* file, bool languageOnly);
  int Save(SaveWriter* file) const;

  // ------------------------------------------------------------------ data
  int m_language = -1;
  unsigned char m_controlMode = 1;
  int m_controlCount = 2;
  unsigned char m_buttonVariant = 1;
  unsigned char m_handlingSwitches[kSwitchCount] = {1, 1, 0, 0, 0};
  unsigned short m_assistLevel = 4;
  int m_minimapStyle = 0;
  unsigned char m_reservedBytes[4] = {};
  unsigned char m_topSpeedPercent = 0;
  unsigned char m_handlingBits = 0;
  int m_steeringSensitivity = 100;
  int m_masterVolume = 100;
  int m_soundVolume = 100;
  int m_musicVolume = 100;
  int m_engineVolume = 50;
  int m_speedUnit = 1;  // 1 miles per hour, 0 kilometres per hour
  unsigned char m_altButtons = 0;
  unsigned char m_oneTimeFlags[5] = {};
  unsigned char m_showRankBadges = 1;
  int m_reservedWordC = 0;
  unsigned char* m_ownedCars = nullptr;  // by model id
  unsigned char m_trackFlags[8] = {};
  int m_cameraView = 5;
  int m_totalPoints = 0;
  int m_money = 0;
  int m_eventsWon = 0;
  unsigned char m_eventWonBits[kEventWonBytes] = {};
  int m_lastGarageCar = 0;
  int m_reservedWordA = -1;
  int m_reservedWordB = 0;
  int m_highestCompletionLevel = 0;
  int m_completionLevel = 0;
  int m_selectedGirl = -1;  // 0-4; anything else is none
  int m_bestScore[kEventCount] = {};
  unsigned char m_bestRank[kEventCount] = {};
  unsigned char m_wins[kEventCount] = {};
  unsigned char m_reservedEventBytes[kEventCount] = {};
  unsigned char (*m_tuningKits)[kKitBytes] = nullptr;  // by model id
  unsigned char* m_newCarMarks = nullptr;              // 0 no, 1 new, 2 seen
  StoredAspect m_storedAspects[CCarAspect::kSlotCount] = {};
  StoredAspect m_confirmedAspects[CCarAspect::kSlotCount] = {};
  int m_tutorialCount = 0;
  int m_tutorialsSeen[kTutorialCapacity] = {};
  int m_reservedCounter = -1;
};

// The profile singleton, made on first use: the one accessor every user calls.
CGameSettings* Profile();
