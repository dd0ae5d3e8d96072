// The start-up, loading and resume screens: the logo, the movie placeholder, the storage
// error screen, the race loader's screen and the front-end loader built on it.
#pragma once
#include "GameStates/gxGameState.h"

// Movie number asked for by the picture gallery; 0 = none.
extern int g_nCrtMovie;

// Hint change detection of the loading screen: the current half of a 1,200-frame period.
extern unsigned char change;
extern unsigned char changeo;
// Hint i: title string 3071 + hintTitles[i], lines 3072 + hintTitles[i] to 3070 + hintTitles[i + 1].
extern const int hintTitles[22];
// The progress bar's y: the start-up height 480 less 70.
extern const int kLOAD_BAR_Y;

// The race type's hint for the hints that belong to race types (12 to 20), or when the race
// is a career race; a quick race of type 12 gets its own hint. Other hints stay.
void applyIlvoSpecialRequest(int& hint);

class GS_BVLogo : public gxGameState {
 public:
  static constexpr int kLogoSprite = 28;
  static constexpr int kInitCounter = 1;
  static constexpr int kFontsCounter = 100;

  int isKindOf(int id) override { return id == STATE_BVLOGO; }
  int Create() override;
  void Release() override;
  void Update() override;
  void Render() override;

  unsigned char Phase() const { return m_phase; }
  int Counter() const { return m_counter; }

 protected:
  unsigned char m_phase = 0;
  int m_counter = 0;
  // The failure of the initialisation step is logged once, not every frame it is retried.
  bool m_failureLogged = false;
};

class GS_TrailerMovie : public gxGameState {
 public:
  int isKindOf(int id) override { return id == STATE_TRAILER_MOVIE; }
  int Create() override;
  void Update() override;
  void Render() override;
};

// Storage-error screen; answers no id.
class GS_SDError : public gxGameState {
 public:
  static constexpr int kSheet = 59;
  static constexpr int kFont = 66;
  static constexpr int kMessage = 139;

  int Create() override;
  void Update() override;
  void Render() override;
};

class GS_LoadGame : public gxGameState {
 public:
  static constexpr int kSheet = 59;
  static constexpr int kHintFont = 13;
  static constexpr int kTextFont = 66;
  static constexpr int kCaptionFont = 67;
  static constexpr int kHintCount = 21;
  static constexpr int kHintBoxY = 110;

  static constexpr int kStartSound = 150;

  explicit GS_LoadGame(unsigned char argument);
  int isKindOf(int id) override { return id == STATE_LOAD_GAME; }
  int Create() override;
  void Update() override;
  void Render() override;
  void ForceTerminate() override {}

  int Step() const { return m_step; }
  int LastStep() const { return m_lastStep; }
  int ProgressCount() const { return m_progressCount; }
  int ProgressTotal() const { return m_progressTotal; }
  int ProgressMax() const { return m_progressMax; }
  int Hint() const { return m_hint; }
  bool HintBoxShown() const { return m_hintBox != 0; }
  bool PromptShown() const { return m_prompt != 0; }
  // A loading started over after a lost context draws its bar from empty again.
  void ResetProgressMax() { m_progressMax = 0; }

 protected:
  void RenderHintBox();
  void RenderProgress();

  int m_step = 0;
  int m_lastStep = 0;
  int m_progressCount = 0;
  int m_progressTotal = 0;
  unsigned char m_argument;
  unsigned char m_prompt = 0;
  unsigned char m_hintBox = 1;
  int m_hint = -1;
  int m_progressMax = 0;
};

class GS_LoadMainMenu : public GS_LoadGame {
 public:
  static constexpr int kSteps = 21;

  explicit GS_LoadMainMenu(bool firstStart);
  int isKindOf(int id) override { return id == STATE_LOAD_MAIN_MENU; }
  int Create() override;
  void Update() override;
  void Render() override { GS_LoadGame::Render(); }
  void ForceTerminate() override {}

  bool IsFirstStart() const { return m_firstStart; }
  int ProfileResult() const { return m_profileResult; }

 protected:
  void RunStep(int step);
  void FinishFirstStart();
  void FinishAfterRace();
  void BackKeyToBackground();

  int m_profileResult = 0;
  bool m_firstStart;
};

// Reloads what the lost graphics context held, one step a frame: the screen's own sprite
// and font, then every texture to restore, the scene's reload steps, and sounds, garage car
// and sprites; then it leaves the state below to go on (a loader there starts over).
class GS_ResumeManager : public gxGameState {
 public:
  static constexpr int kMessage = 140;

  int isKindOf(int id) override { return id == STATE_RESUME_MANAGER; }
  int Create() override;
  void Release() override {}
  void Update() override;
  void Render() override;

  int Step() const { return m_step; }
  int FinalStep() const { return m_finalStep; }
  int TexturePhaseEnd() const { return m_texturePhaseEnd; }
  int ReloadPhaseEnd() const { return m_reloadPhaseEnd; }
  int ReloadSteps() const { return m_reloadSteps; }
  int ProgressMax() const { return m_progressMax; }

 protected:
  void Finish();

  unsigned char m_garage = 0;
  unsigned char m_sceneFlag = 0;
  int m_step = 0;
  int m_finalStep = 0;
  int m_firstPhaseEnd = 1;
  int m_texturePhaseEnd = 0;
  int m_reloadPhaseEnd = 0;
  int m_reloadSteps = 0;
  int m_progressMax = 0;
  // A garage car or room existed when the resume began: only then is the car refreshed.
  unsigned char m_garageCarShown = 0;
};

// The resume screen's bar y, as the loading screen's.
extern const int kResumeBarY;

// Reads the whole saved profile: 0, or -1 when there is none.
int LoadProfile();
