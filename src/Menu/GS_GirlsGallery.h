// The gallery: a full-screen viewer of one girl's picture set (general sprite 72 + girl, held
// loaded from the screen's creation to its destruction), swiped sideways one picture at a
// time with a 20-pixel-a-frame slide.
#pragma once
#include "Menu/GS_MainMenu.h"

class GS_GirlsGallery : public GS_MainMenu {
 public:
  static constexpr int kFirstPictureSprite = 72;
  static constexpr int kSlideStep = 20;
  static constexpr int kPictureY = 24;

  GS_GirlsGallery(bool fade, int girl);
  ~GS_GirlsGallery() override;

  int isKindOf(int id) override { return id == STATE_GALLERY; }
  void ApplyMenuSettings() override;
  void Update() override;
  void Render() override;
  void DoAction(int action, int value) override;
  void ProcessOnMouseButtonDown() override;
  void ProcessOnMouseButtonUp() override;
  void ProcessOnMouseDrag() override;

  // The slide's whole length: the screen's width, less 14 above 800.
  static int SlideLength();

  int m_girl = 0;
  int m_pictureCount = 0;
  int m_picture = 0;
  int m_prevPicture = 0;
  int m_shownPicture = 0;
  int m_nextPicture = 0;
  Sprite* m_pGallerySprite = nullptr;
  unsigned char m_bSwiping = 0;
  int m_slide = 0;
  int m_currentX = 0;
  int m_otherX = 0;

 private:
  void Swipe();
};
