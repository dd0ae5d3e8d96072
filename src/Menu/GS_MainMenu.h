// The menu framework every screen is built on: gxMainMenu adds the three-phase life (intro,
// active, outro) to gxMenu, and GS_MainMenu gives a screen its tab bar down the right edge,
// its freely placed list rows, a title, the blink-then-fade exit before a chosen action is
// carried out, touch handling that turns a release into a delayed action, slide bars, check
// boxes and the turning 3D car (GS_MainMenu_CarView.cpp). Drawing is GS_MainMenu_Render.cpp.
//
// A screen derives GS_MainMenu, picks a constructor (with or without fade), answers its own
// state id and describes itself in ApplyMenuSettings: m_listItems/m_listCount,
// m_barItems/m_barCount (null and 0 without a bar), m_titleId (-1 none), m_extraRects for
// touch rectangles after the items (3 per slide bar), m_bTabBar/m_defaultTab for a family
// sharing one bar. Rows are MenuItem records (gxMenu.h) in static tables of the screen's own
// file: the first word is the row's rectangle id (bar rows 0 .. bar count - 1, then list
// rows), the second its string id, which is also the action it records; flags and icon are
// read unsigned (kFlag* below; icon bytes 0-3: normal, highlighted, overlay, highlighted
// overlay frame). The layout writes positions into the tables, where they stay.
//
// The screen's Update runs the phases: phase 0 UpdateIntro (phase 1 once it is done), phase 1
// gxMainMenu::Update and CheckClearKey(back rectangle id), phase 2 UpdateOutro, and on the
// update it answers 1 the screen carries out m_chosenAction.
#pragma once
#include <new>

#include "GameStates/gxMenu.h"
#include "Lib3D/Vector.h"

class AniMgr_v4;
class CMatrix;
class Game;
class Sprite;

class gxMainMenu : public gxMenu {
 public:
  gxMainMenu();

  void Render() override {}
  void DoAction(int, int) override {}
  // Phase 0; the spare index -1.
  void Resume() override;
  // Counts the enabled items, then the pad navigation.
  void Update() override;
  void OnMouseAction(int id) override;

  // 0 intro, 1 active, 2 outro.
  virtual void SetMenuState(int state) { m_menuState = state; }
  virtual int GetMenuState() { return m_menuState; }

 protected:
  int m_menuState = 0;
  int m_resumeIndex = -1;  // set by Resume, read by nothing
  int m_enabledCount = 0;
};

class GS_MainMenu : public gxMainMenu {
 public:
  // Row flags (the row's flags word, read unsigned).
  static constexpr unsigned kFlagFontOn = 0x0000007Fu;    // highlighted font (with kFlagOwnFonts)
  static constexpr unsigned kFlagFontOff = 0x00003F80u;   // other font, >> 7
  static constexpr unsigned kFlagSprite0 = 0x00010000u;   // background from sprite 0, no overlay
  static constexpr unsigned kFlagSprite57 = 0x00020000u;  // background from sprite 57
  static constexpr unsigned kFlagNoBackground = 0x00040000u;
  static constexpr unsigned kFlagOverlay = 0x00200000u;
  static constexpr unsigned kFlagCheckBox = 0x00800000u;
  static constexpr unsigned kFlagNotInBar = 0x01000000u;
  static constexpr unsigned kFlagDisabled = 0x02000000u;
  static constexpr unsigned kFlagNoText = 0x04000000u;
  static constexpr unsigned kFlagNoBlink = 0x08000000u;
  static constexpr unsigned kFlagHidden = 0x10000000u;
  static constexpr unsigned kFlagCapitals = 0x40000000u;
  static constexpr unsigned kFlagOwnFonts = 0x80000000u;

  static constexpr int kTextUnits = 1024;
  static constexpr int kTickedCount = 66;
  static constexpr int kBarWidth = 130;
  // Sheet frames the framework draws.
  enum {
    kFrameListButton = 1,
    kFrameTitle = 27,
    kFrameBarBackground = 28,
    kFrameTabHighlight = 29,
    kFrameTrack = 76,
    kFrameKnob = 77,
    kFrameKnobDragged = 78,
    kFrameArrowLeft = 173,
    kFrameArrowLeftPressed = 174,
    kFrameArrowRight = 175,
    kFrameArrowRightPressed = 176,
  };
  // String ids the framework itself treats apart.
  enum {
    kStringOn = 12,
    kStringOff = 13,
    kStringLevel = 57,
    kActionQuickRace = 1024,
    kActionCareer = 1025,
    kActionOptions = 1027,
    kActionInfo = 1028,
    kActionExit = 1032,
    kActionMoreGames = 1033,
    kActionGarage = 1203,
    kActionBack = 1209,
    kCarTextBase = 1285,  // + model id: the car's text on the customisation screens
  };

  GS_MainMenu();
  explicit GS_MainMenu(bool fade);
  ~GS_MainMenu() override;

  int isKindOf(int id) override { return id == STATE_MAIN_MENU; }
  // Items and rectangles from the tables, then Resume: 0, or -1 without an item array.
  int Create() override;
  // The main menu's update (GS_MainMenu_Screen.cpp), which screens without their own
  // action table call from theirs.
  void Update() override;
  void Render() override;
  void Resume() override;
  void DoAction(int action, int value) override;
  void ProcessOnMouseButtonDown() override;
  void ProcessOnMouseButtonUp() override;
  void ProcessOnMouseDrag() override;
  void ProcessOnMousePinch() override;
  void OnMouseEnter(int, bool) override {}
  void OnMouseLeave(int) override {}
  void OnMouseAction(int id) override;
  // The back key is handled through CheckClearKey, never here.
  void OnBack() override {}

  // The screen's description: the main menu's own (GS_MainMenu_Screen.cpp); every other
  // screen gives its own.
  virtual void ApplyMenuSettings();
  virtual void InitSprites();
  virtual void RenderTitle(int y, bool centred);
  virtual void RenderTitle(int y) { RenderTitle(y, false); }
  virtual void RenderTitleExtraInfo() {}
  virtual void RenderMoney(int x, int y);
  virtual void RenderLevel();
  virtual void RenderBar() { RenderBar(false); }
  virtual void RenderBar(bool noBackground);
  virtual int GetRenderBarWidth() { return kBarWidth; }
  virtual void ComputeMenuViewportExtents();
  virtual void RenderItem(int listIndex, int paintFlags);
  virtual void RenderSlideBar(int bar, bool enabled, int x, int y, int min, int max, int& value);
  virtual void RenderScrollBar(int, int, int, int, int&) {}
  virtual void RenderScrollArrows() {}
  // 1 when the list row of the rectangle is a check box (its tick flipped), else 0.
  virtual int UpdateCheckBoxes(int rectId);
  virtual void DoBarAction(int barIndex, int value);
  // 1 on the update the intro ends (phase 1 set), else 0.
  virtual int UpdateIntro();
  // 1 on the update the chosen action is to be carried out, else 0.
  virtual int UpdateOutro();
  virtual unsigned short* GetMenuString(int stringId);
  virtual unsigned short* GetMenuString(int stringId, bool on);
  virtual void DisableRect(int rectId);
  virtual void EnableRect(int rectId);
  virtual int IsRectDisabled(int rectId);
  // Places, once, every row whose x is -1: a column centred in the viewport.
  virtual void UpdateMenuListPositions(MenuItem* rows, int count, int spacing);
  virtual void ResetSelection();

  // ---- what every screen shares
  // MENU_FADE_EFFECT_FRAME_DURATION and MENU_END_ANIM_TIME, in frames.
  static int FadeDuration();
  static int EndAnimDuration();
  static void PlaySound(Game* game, int sampleId);
  // The sample started only when none of it is playing.
  static void PlaySoundUnlessPlaying(Game* game, int sampleId);
  // Menu music: track 0 made current when another is, then started unless it plays.
  void KeepMenuMusic();
  // A description without list, tab bar or title, and no tab selected.
  void DescribeNoRows();
  // The phases of a screen whose active phase only watches the back key (the rectangle id
  // of its back item): intro, back key, outro. True on the update the outro ends.
  bool UpdatePhases(int backRect);
  // Clears the state stack (resuming each screen below as it goes, when asked) and starts
  // the race loading from the Game's race setup. The calling screen is gone afterwards.
  static void StartRaceLoading(Game* game, bool resume);
  // Pushes a new screen built from the arguments (nothing when it cannot be made).
  template <class T, class... Args>
  static void PushScreen(Game* game, Args... args) {
    T* screen = new (std::nothrow) T(args...);
    if (screen) screen->SetGame(game);
    PushOnto(game, screen);
  }
  static void PushOnto(Game* game, gxGameState* screen);
  // A new screen built from the arguments in place of the top one, which is deleted; one that
  // cannot be made leaves the stack to show its error state.
  template <class T, class... Args>
  static void ChangeScreen(Game* game, Args... args) {
    T* screen = new (std::nothrow) T(args...);
    if (screen) screen->SetGame(game);
    ChangeOnto(game, screen);
  }
  static void ChangeOnto(Game* game, gxGameState* screen);
  // Pushes the yes/no panel asking the question (a string id) over the current screen; the
  // panel writes its answer into *answer (2 for yes) as it closes.
  static void AskYesNo(Game* game, int questionId, int* answer);
  // Pushes the one-button panel showing the text (a string id); its answer, when a slot is
  // given, is 1 as it closes.
  static void ShowInformation(Game* game, int textId, int* answer);
  // A tab press as a screen takes it: false for the tab already selected (or none);
  // otherwise the tab becomes selected and its string id the chosen action.
  bool ChooseTab(int barIndex);
  // A tab press on a screen whose other tabs replace it by a sibling: false for the tab
  // already selected; otherwise the tab is chosen and the outro starts blinking with its
  // sample (148 back, else 150); back also fades, any other tab switches on the next update.
  bool ChooseSiblingTab(int barIndex);
  // The start of a screen's own DoAction: nothing outside phase 1 and a tab to DoBarAction
  // (both -1); otherwise the action's place after the tabs (a list row or an extra rectangle).
  int ActionAfterTabs(int action, int value);
  // The same, true with the list row's string id (or the extra rectangle's number) in *chosen.
  bool ListAction(int action, int value, int* chosen);
  // One word of list row `row`, written into the table and into the screen's copy of it.
  void SetRowWord(int row, int MenuItem::*word, int value);

  bool MustBlink() const;
  static bool CanBlink();
  bool IsFadeEffectActive() const;
  void ActivateDefaultMenuExit();
  // Unlike gxMenu's, the pressed item stays.
  void SetSelectedItem(int i) { m_selected = i; }
  static int GetIconForEventType(int raceType);
  void RenderAlphaMask(int y, unsigned argb);
  // The garage car's text (string 1285 + its model id) in the title font, anchor 0x11.
  void RenderGarageCarText(int x, int y);
  void refreshFonts();

  // The tab bar's fade: transparency (bits 16-23 of the paint flags) and slide in pixels.
  void GetBarFade(int* transparency, int* slide) const;
  // Whether the check box with this row index field is ticked (false outside the table).
  bool IsTicked(int index) const { return index >= 0 && index < kTickedCount && m_ticked[index] != 0; }
  // Touch rectangle id of slide bar b's left arrow (then right arrow, knob).
  int SlideBarRectId(int bar) const { return m_barCount + m_listCount + 3 * bar; }

  // ---- the darkened race behind the in-race menus
  static void initTransparentBGAnim();
  // 1 once the darkening is complete (at once without a race), else 0.
  int RenderTransparentBG();

  // ---- the 3D car view (GS_MainMenu_CarView.cpp); x from 0 to width, y from top down
  void RenderCar3D(int width, int top);
  void GarageRenderCar3D(int category, Vector3d* corners, bool zooming);
  void RenderTuningLabels(int selected, bool mirrored, Vector3d* corners);
  // The far camera distance at the current tilt for a car or a motorbike.
  static float FarDistance(bool bike);
  static void ResetCarView();

  static float m_rot_h, m_rot_v, m_dist, m_Target_dist, m_rot_h_add;
  static int m_rot_wait;
  static float m_rot_h_tmp;
  static int m_rot_time;
  static float m_distOffset;
  static float m_Target_rot_h, m_Target_rot_v;
  static int anmStep;
  // (tilt, turn, distance) per tuning category; label positions and turns around the car.
  static float TunCategZoom[6][3];
  static float TunLblTranslate[6][3];
  static float TunLblRotate[6][3];

  // ---- members, in their order (what the constructors leave starts at 0, as the
  // allocator's zero fill gives it: a screen sets its title, -1 for none)
  Sprite* m_pTitleFont = nullptr;
  Sprite* m_pBarFont = nullptr;
  Sprite* m_pFont63 = nullptr;
  Sprite* m_pFont62 = nullptr;
  Sprite* m_pIcons = nullptr;
  Sprite* m_pIcons0 = nullptr;
  Sprite* m_pIcons57 = nullptr;
  Sprite* m_pIconSprite = nullptr;  // item overlays; null: m_pIcons
  Sprite* m_pMoneyFont = nullptr;
  int m_chosenAction = 0;
  unsigned short m_text[kTextUnits] = {};
  unsigned char m_bTabBar = 0;
  int m_defaultTab = -1;
  unsigned char m_bTitleExtraInfo = 0;
  int m_listCount = 0;
  int m_barCount = 0;
  int m_titleId = 0;
  MenuItem* m_listItems = nullptr;
  MenuItem* m_barItems = nullptr;
  int m_extraRects = 0;
  int m_blinkFrames = 0;
  int m_fadeFrames = -1;
  unsigned char m_bFade = 0;
  unsigned char m_bGarageMode = 0;
  unsigned char m_bEnginePreview = 0;
  int m_exitAnswer = 0;
  unsigned char m_bShowLocked = 0;
  unsigned m_itemPaint = 0;
  unsigned char m_bCarDrag = 1;
  unsigned char m_ticked[kTickedCount] = {};

 protected:
  // The sheet a list row's background comes from (sprite 0, 57 or the icon sheet).
  Sprite* RowSprite(unsigned flags) const;
  // The screen's copy of the row with that rectangle id, or null.
  MenuItem* ItemCopy(int rectId);
  void ClearRectMarks();
  // Marks pressed and held every rectangle that holds a current touch.
  void MarkTouchedRects(bool trackDrag);
  void SlideBarPreview(int bar, bool held);
  // The main menu's quick race: a random unlocked city, type 1, 5 opponents, 3 laps.
  void StartQuickRace();
  // The main menu's chosen action, on the update its outro ends.
  void CarryOutMainMenuAction();
};

// The position of pivot `pivot` of a model under the view and the given matrix.
Vector3d FindProjectedPoint(AniMgr_v4* player, CMatrix* matrix, int pivot);

// Reverses an 8-bit string into out (which holds its length + 1 bytes).
void StringReverse(const char* in, char* out);

// Bottom line of the level text.
extern int MENU_LEVEL_Y;

// The main menu's own rows: the bar (garage, career, options, more games, exit) and the
// list (the race button and the information arrow). Resume knows the main menu by its list.
extern MenuItem mainMenuBarItems[5];
extern MenuItem mainMenuItems[2];
