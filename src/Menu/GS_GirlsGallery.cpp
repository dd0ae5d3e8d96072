/*
 * Shows a set of full-screen pictures and slides between them on a sideways swipe. The drag
 * handler only marks that a finger is moving; Swipe, called from Update, picks the new picture and
 * sets the slide length, and Render moves the slide on by one step per drawn frame. The picture
 * set is requested in the constructor and released in the destructor.
 */
#include "Menu/GS_GirlsGallery.h"

#include "Assert.h"
#include "CSingleton.h"
#include "Game.h"
#include "GameStates/CTouchScreen.h"
#include "Lib3D/Lib3D.h"
#include "Sprite.h"
#include "SpriteManager.h"

namespace {

MenuItem quickRaceMenuBarItems[1] = {{0, GS_MainMenu::kActionBack, 0, -1, -1, 56 | 57 << 8}};

constexpr int kTitle = 1464;
constexpr int kBackRect = 0;
constexpr int kSwipeMin = 2;

int PictureSprite(int girl) { return GS_GirlsGallery::kFirstPictureSprite + girl; }

// The general package loads or releases the girl's set.
void NeedPictures(int girl, bool needed) {
  SpriteManager* sprites = CSingleton<SpriteManager>::GetInstance();
  sprites->SetSpriteNeeded(PictureSprite(girl), needed, 0);
  sprites->Refresh_GeneralPackage(true);
}

}  // namespace

GS_GirlsGallery::GS_GirlsGallery(bool fade, int girl) : GS_MainMenu(fade) {
  GAME_ASSERT(girl <= 4);
  // A girl outside 0-4 would name a sprite past the five sets.
  m_girl = girl < 0 ? 0 : girl > 4 ? 4 : girl;
  m_bSwiping = 0;
  m_slide = 0;
  m_currentX = m_otherX = 0;
  // Has to come before ApplyMenuSettings, which fetches the sprite and counts its frames.
  NeedPictures(m_girl, true);
}

// Releases the set named by m_girl, so that member must not change during the screen's life.
GS_GirlsGallery::~GS_GirlsGallery() { NeedPictures(m_girl, false); }

// A width of 480 gives 480, a width of 1024 gives 1010.
int GS_GirlsGallery::SlideLength() { return OS_SCREEN_W <= 800 ? OS_SCREEN_W : OS_SCREEN_W - 14; }

void GS_GirlsGallery::ApplyMenuSettings() {
  m_listItems = nullptr;
  m_listCount = 0;
  m_barItems = quickRaceMenuBarItems;
  m_barCount = 1;
  m_titleId = kTitle;
  m_pGallerySprite = CSingleton<SpriteManager>::GetInstance()->GetSprite(PictureSprite(m_girl), 0);
  m_pictureCount = m_pGallerySprite ? m_pGallerySprite->GetNumFrames() : 0;
  m_picture = 0;
}

// Does not call the base handler, so a swipe here leaves the car's orbit alone.
void GS_GirlsGallery::ProcessOnMouseDrag() {
  m_bSwiping = 1;
  m_touchFlag = 1;
}

void GS_GirlsGallery::ProcessOnMouseButtonUp() {
  // The spin is saved around the base handler, so a touch in the gallery leaves it as it was.
  const float spin = m_rot_h_add;
  GS_MainMenu::ProcessOnMouseButtonUp();
  m_bSwiping = 0;
  m_rot_h_add = spin;
}

void GS_GirlsGallery::ProcessOnMouseButtonDown() {
  const float spin = m_rot_h_add;
  GS_MainMenu::ProcessOnMouseButtonDown();
  m_rot_h_add = spin;
}

void GS_GirlsGallery::DoAction(int action, int value) {
  if (GetMenuState() != 1) return;
  // Numbers below the tab count are tabs; here that is 0, the back tab.
  if (action < m_barCount) {
    DoBarAction(action, value);
    return;
  }
  m_chosenAction = action;
}

// Starts a slide only when the last one has ended, and ignores movement of up to 2 pixels. The
// index wraps at both ends: with 5 pictures, a swipe to the right from picture 4 shows picture 0.
// The sign of m_slide holds the direction.
void GS_GirlsGallery::Swipe() {
  // Without pictures there is nothing to slide to.
  if (m_pictureCount <= 0 || !m_bSwiping || m_slide != 0) return;
  const int d = CTouchScreen::s_tMouseDX;
  if (d > kSwipeMin) {
    m_picture = m_picture + 1 >= m_pictureCount ? 0 : m_picture + 1;
    m_slide = SlideLength();
  } else if (d < -kSwipeMin) {
    m_picture = m_picture < 1 ? m_pictureCount - 1 : m_picture - 1;
    m_slide = -SlideLength();
  }
}

void GS_GirlsGallery::Update() {
  Game* game = m_game;
  if (!game) return;
  switch (GetMenuState()) {
    case 0:
      UpdateIntro();
      break;
    case 1:
      CheckClearKey(kBackRect);
      GS_MainMenu::Update();
      Swipe();
      break;
    case 2:
      if (UpdateOutro() == 1 && m_chosenAction == kActionBack) {
        game->SaveData(true);
        game->PopState(true);
      }
      break;
    default:
      break;
  }
}

void GS_GirlsGallery::Render() {
  Lib3D* lib = g_pLib3D;
  if (!lib) return;
  // m_picture already names the incoming picture during a slide, so the outgoing one is its
  // neighbour: the previous for a positive slide, the next for a negative one.
  m_prevPicture = m_picture < 1 ? m_pictureCount - 1 : m_picture - 1;
  m_shownPicture = m_picture;
  m_nextPicture = m_picture >= m_pictureCount - 1 ? 0 : m_picture + 1;
  lib->setColor(0xFF000000u);
  lib->fillRect(0, 0, OS_SCREEN_W, OS_SCREEN_H);
  const int x0 = OS_SCREEN_W < 801 ? 16 : 1;
  Sprite* pictures = m_pictureCount > 0 ? m_pGallerySprite : nullptr;
  const int s = m_slide;
  if (pictures && s != 0) {
    // The last step is what is left, so the slide ends at 0 for any screen width.
    const int step = s < 0 ? (-s < kSlideStep ? -s : kSlideStep) : (s < kSlideStep ? s : kSlideStep);
    int outgoing;
    if (s < 0) {
      m_currentX = -s - step;
      m_otherX = -OS_SCREEN_W - s - step;
      m_slide = s + step;
      outgoing = m_nextPicture;
    } else {
      // At width 480 the first frame has s = 480 and step = 20: the new picture stands at -460,
      // the old one at 20, and 460 is left. The last has s = 20, which puts the new picture at 0
      // and ends the slide.
      m_currentX = step - s;
      m_otherX = OS_SCREEN_W - s + step;
      m_slide = s - step;
      outgoing = m_prevPicture;
    }
    pictures->PaintScaledFrame(m_shownPicture, x0 + m_currentX, kPictureY, 0, 1.0f);
    pictures->PaintScaledFrame(outgoing, x0 + m_otherX, kPictureY, 0, 1.0f);
  } else if (pictures) {
    pictures->PaintScaledFrame(m_shownPicture, x0, kPictureY, 0, 1.0f);
  }
  lib->Flush2D();
  for (int i = 0; i < m_listCount; ++i) RenderItem(i, 0);
  RenderBar(true);
}
