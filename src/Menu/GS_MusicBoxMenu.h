// The in-race music box: a done button, four play-mode buttons lit as one radio group, a
// play/pause button that shows whether the race music plays, and ten song rows scrolled
// with a kinetic drag inside a clipped window. The play mode lives in m_defaultTab (the
// screen has no tab bar); modes and songs change no music.
#pragma once
#include "Menu/GS_MainMenu.h"

class GS_MusicBoxMenu : public GS_MainMenu {
 public:
  enum {
    kRowMode1 = 1552,
    kRowMode2 = 1553,
    kRowMode3 = 1554,
    kRowMode4 = 1555,
    kRowPlayPause = 1556,
  };
  static constexpr int kRowCount = 6;
  static constexpr unsigned kIconPaused = 0x00000C0B;
  static constexpr unsigned kIconPlaying = 0x00000E0D;
  static constexpr int kRowHeight = 50;
  static constexpr int kVisibleRows = 4;
  static constexpr int kMaxSpeed = 40;
  static constexpr int kLeaveSample = 148;

  GS_MusicBoxMenu();

  int isKindOf(int id) override { return id == STATE_MUSIC_BOX; }
  int Create() override;
  void Update() override;
  void Render() override;
  void Resume() override;
  void DoAction(int action, int value) override;
  void ProcessOnMouseButtonDown() override;
  void ProcessOnMouseButtonUp() override;
  void ProcessOnMouseDrag() override;
  void ApplyMenuSettings() override;
  void InitSprites() override;

  void DrawSongsList(bool unused);
  // A tapped song's index: the box chooses no music.
  virtual void ProcessTouched(int song) { (void)song; }

  // The icon pair of a play-mode row (1-4), lit or at rest.
  static unsigned ModeIcon(int row, bool lit);
  // The lowest scroll offset: four rows fit in the window.
  int MinScroll() const;

  int m_songCount = 10;
  int m_firstSong = 0;
  int m_selectedSong = 0;
  int m_scrollPos = 0;
  int m_scrollTarget = 0;
  unsigned char m_bHeld = 0;
  int m_scrollSpeed = 0;
  int m_touchFrames = 0;

 private:
  void LightModeRows();
  bool MusicPlaying() const;
};

extern MenuItem musicBoxMenuItems[GS_MusicBoxMenu::kRowCount];
