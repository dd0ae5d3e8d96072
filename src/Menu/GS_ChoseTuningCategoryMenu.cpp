/*
 * Turns a tap on one of the labels around the garage car into a camera flight and then a new
 * screen. Render has the car view project the label corners into a shared table, and a tap in
 * state 1 is tested against them. A hit stores the camera target, the action and the zoom flag,
 * then starts the exit. Update holds state 2 until the outro and the flight are both over, and
 * CarryOutAction then opens the screen. The list button and the back tab take the same exit
 * without a flight.
 */
#include "Menu/GS_ChoseTuningCategoryMenu.h"

#include <cfloat>

#include "Assert.h"
#include "Game.h"
#include "GameStates/CTouchScreen.h"
#include "Menu/GS_CarColorMenu.h"
#include "Menu/GS_CarGarageMenu.h"
#include "Menu/GS_CarTuningMenu.h"
#include "Menu/GS_SelectCarDecalsMenu.h"
#include "Menu/GS_SelectCarRimsMenu.h"
#include "Physics/CCar.h"

int GetCurrentTimeMiliseconds();

namespace {

// The baseline of the money line.
const int MENU_MONEY_Y = OS_SCREEN_H - 10;

enum {
  kActionDecals = 1478,
  kActionColours = 1479,
  kActionTuning = 1480,
  kActionRims = 1483,
  kActionEngine = 1583,
  kActionHandling = 1584,
  kActionBoost = 1585,
};

}  // namespace

// The index is the hot spot number, shared with the corner table, the TunCategZoom rows and
// kDecalsHotSpot, so a new order here alone would make a tap open the wrong screen.
const int GS_ChoseTuningCategoryMenu::kHotSpotActions[kHotSpots] = {kActionColours, kActionDecals, kActionEngine,
                                                                    kActionHandling, kActionBoost,  kActionRims};

MenuItem GS_ChoseTuningCategoryMenu::ctcMenuItems[1] = {
    {1, 1210, 0, 369, OS_SCREEN_H - 40, 180 | 181 << 8},
};
MenuItem GS_ChoseTuningCategoryMenu::ctcMenuBarItems[1] = {
    {0, 1209, 0, -1, -1, 56 | 57 << 8},
};
Vector3d GS_ChoseTuningCategoryMenu::scrnBtnsCoords[kHotSpots * 4];

GS_ChoseTuningCategoryMenu::GS_ChoseTuningCategoryMenu(bool fade) : GS_MainMenu(fade) {
  m_bTabBar = 1;
  Game* game = g_pMainGameClass;
  if (game) game->Load3DTuningBtns();
  m_hotSpot = -1;
  bool owned = false;
  // The index is checked before the array is read; with no garage car in range, owned stays false
  // and the assertion fires.
  if (game && game->m_cars && game->m_garageCarIndex >= 0 && game->m_garageCarIndex < game->m_carCount) {
    const CarInfo_Player& car = game->m_cars[game->m_garageCarIndex];
    owned = game->IsCarModelOwned(car.model, car.package);
  }
  GAME_ASSERT(owned);
  for (Vector3d& c : scrnBtnsCoords) c = Vector3d();
  m_bZooming = 0;
}

// Pairs with the Load3DTuningBtns call in the constructor, which went through the global Game;
// that is the fallback here when m_game is null.
GS_ChoseTuningCategoryMenu::~GS_ChoseTuningCategoryMenu() {
  if (Game* game = m_game ? m_game : g_pMainGameClass) game->Clean3DTuningBtns();
}

void GS_ChoseTuningCategoryMenu::ApplyMenuSettings() {
  m_listItems = ctcMenuItems;
  m_listCount = 1;
  m_barItems = ctcMenuBarItems;
  m_barCount = 1;
  m_titleId = kTitle;
  m_selectedTab = -1;
  ComputeMenuViewportExtents();
}

// ------------------------------------------------------------------ touch

bool GS_ChoseTuningCategoryMenu::IsPointInside(int hotSpot, int x, int y) {
  if (hotSpot < 0 || hotSpot >= kHotSpots) return false;
  if (x < 1 || x >= OS_SCREEN_W - GetRenderBarWidth() || y <= 0 || y >= OS_SCREEN_H) return false;
  const Vector3d* p = &scrnBtnsCoords[4 * hotSpot];
  int first = 0;
  // Takes the cross product of each edge with the line to the point and wants one sign on all
  // four, so the winding of the quad does not matter. For the corners (0,0), (10,0), (10,10),
  // (0,10), the point (5,5) gives -50 four times and is inside; (15,5) gives -50, then +50 on the
  // second edge, and is outside.
  for (int k = 0; k < 4; ++k) {
    const Vector3d& a = p[k];
    const Vector3d& b = p[(k + 1) % 4];
    const int v = static_cast<int>(b.x - a.x) * static_cast<int>(b.y - static_cast<float>(y)) -
                  static_cast<int>(b.y - a.y) * static_cast<int>(b.x - static_cast<float>(x));
    // Zero counts as negative, so whether a point exactly on an edge is inside depends on the
    // winding.
    const int sign = v < 1 ? -1 : 1;
    if (k == 0)
      first = sign;
    else if (sign != first)
      return false;
  }
  return true;
}

void GS_ChoseTuningCategoryMenu::ProcessOnMouseButtonUp() {
  GS_MainMenu::ProcessOnMouseButtonUp();
  if (GetMenuState() != 1) return;
  Game* game = m_game;
  const int x = CTouchScreen::s_tMouseX, y = CTouchScreen::s_tMouseY;
  // The decals label takes no taps when the car has no decals or no garage car is loaded.
  const bool decals = game && game->m_garageCar && game->m_garageCar->HasDecals();
  m_hotSpot = -1;
  // The corners' z holds a squared distance, which orders the labels just as the distance would,
  // so no root is needed. On an equal depth the lower hot spot number stays chosen.
  float best = FLT_MAX;
  for (int h = 0; h < kTappable; ++h) {
    if (h == kDecalsHotSpot && !decals) continue;
    if (!IsPointInside(h, x, y)) continue;
    // The quad's nearest corner decides between overlapping labels.
    float depth = scrnBtnsCoords[4 * h].z < FLT_MAX ? scrnBtnsCoords[4 * h].z : FLT_MAX;
    for (int k = 1; k < 4; ++k)
      if (scrnBtnsCoords[4 * h + k].z < depth) depth = scrnBtnsCoords[4 * h + k].z;
    if (depth < best) {
      best = depth;
      m_hotSpot = h;
    }
  }
  if (m_hotSpot < 0) return;
  m_Target_rot_v = TunCategZoom[m_hotSpot][0];
  m_Target_rot_h = TunCategZoom[m_hotSpot][1];
  m_Target_dist = TunCategZoom[m_hotSpot][2];
  // Any spin left over is dropped before the flight, because Arrived compares the angles exactly.
  m_rot_h_add = 0.0f;
  m_bZooming = 1;
  m_chosenAction = kHotSpotActions[m_hotSpot];
  ActivateDefaultMenuExit();
}

void GS_ChoseTuningCategoryMenu::ProcessOnMouseDrag() {
  gxGameState::ProcessOnMouseDrag();
  const int x = CTouchScreen::s_tMouseX, y = CTouchScreen::s_tMouseY;
  // Dragging turns the car only inside this window and never during a flight, where it would push
  // the orbit off its target. A drag of 25 pixels to the right adds 0.25 to m_rot_h; the vertical
  // sign is reversed.
  if (!m_bZooming && x >= 46 && x < 394 && y <= 233) {
    const float dx = static_cast<float>(CTouchScreen::s_tMouseDX) / 100.0f;
    m_rot_h_tmp = dx;
    m_rot_h += dx;
    m_rot_v += static_cast<float>(-CTouchScreen::s_tMouseDY) / 100.0f;
    m_rot_time = GetCurrentTimeMiliseconds();
  }
  m_touchFlag = 1;
}

// Changes the camera distance by -3 per pinch unit and keeps it within 200 to 400: from 250, a
// pinch of 20 gives 190, which becomes 200. It is ignored in a flight, since Arrived needs the
// exact target distance.
void GS_ChoseTuningCategoryMenu::ProcessOnMousePinch() {
  if (m_bZooming) return;
  m_dist += static_cast<float>(CTouchScreen::s_tMousePinch) * -3.0f;
  if (m_dist < 200.0f) m_dist = 200.0f;
  if (m_dist > 400.0f) m_dist = 400.0f;
}

// ------------------------------------------------------------------ actions

void GS_ChoseTuningCategoryMenu::DoAction(int action, int value) {
  int chosen = 0;
  if (!ListAction(action, value, &chosen) || chosen != kActionRace) return;
  m_chosenAction = kActionRace;
  ActivateDefaultMenuExit();
}

void GS_ChoseTuningCategoryMenu::DoBarAction(int barIndex, int) {
  if (!ChooseTab(barIndex)) return;
  PlaySound(m_game, m_chosenAction == kActionBack ? 148 : 150);
  if (m_chosenAction == kActionBack || (m_chosenAction >= kActionDecals && m_chosenAction <= kActionTuning))
    ActivateDefaultMenuExit();
}

// Can be static because the orbit and its targets are static members, shared by every screen that
// shows the car.
bool GS_ChoseTuningCategoryMenu::Arrived() {
  // The approach snaps onto each target, so arrival is an exact match.
  return m_rot_v == m_Target_rot_v && m_rot_h == m_Target_rot_h && m_dist == m_Target_dist;
}

void GS_ChoseTuningCategoryMenu::Update() {
  Game* game = m_game;
  if (!game) return;
  game->RefreshLoadedCar(game->m_garageCarIndex);
  switch (GetMenuState()) {
    case 0:
      UpdateIntro();
      break;
    case 2:
      // UpdateOutro stands first so that it runs on every frame of state 2, even while the flight
      // is still on its way. Without a zoom the end of the outro is enough.
      if (UpdateOutro() == 1 && (!m_bZooming || Arrived())) {
        m_bZooming = 0;
        CarryOutAction();
      }
      break;
    default:
      break;
  }
}

void GS_ChoseTuningCategoryMenu::CarryOutAction() {
  Game* game = m_game;
  // Makes the garage car the current one. The cast keeps the low 8 bits of the index, so this
  // holds for indices up to 255.
  const auto select = [game] { game->m_currentCar = static_cast<unsigned char>(game->m_garageCarIndex); };
  switch (m_chosenAction) {
    case kActionBack:
      PlaySound(game, 148);
      game->PopState(true);  // deletes this screen
      return;
    case kActionRace:
      select();
      // The race setup the Game already holds is used as it stands.
      StartRaceLoading(game, true);  // deletes this screen
      // Set through the local pointer, as the screen and its m_game are already gone.
      game->m_careerRace = 1;
      return;
    case kActionDecals:
      PlaySound(game, 150);
      select();
      PushScreen<GS_SelectCarDecalsMenu>(game, true);
      return;
    case kActionColours:
      PlaySound(game, 150);
      select();
      PushScreen<GS_CarColorMenu>(game, true);
      return;
    case kActionRims:
      PlaySound(game, 150);
      select();
      PushScreen<GS_SelectCarRimsMenu>(game, true);
      return;
    case kActionTuning:
    case kActionEngine:
    case kActionHandling:
    case kActionBoost: {
      PlaySound(game, 150);
      select();
      // Engine, handling and boost have consecutive ids, so the difference is the category: 1584 -
      // 1583 gives 1 for handling. The general tuning action opens category 0, the same as engine.
      const int category = m_chosenAction == kActionTuning ? 0 : m_chosenAction - kActionEngine;
      PushScreen<GS_CarTuningMenu>(game, static_cast<eTUNING_CATEGORY>(category), true);
      return;
    }
    default:
      return;
  }
}

// ------------------------------------------------------------------ drawing

void GS_ChoseTuningCategoryMenu::Render() {
  // Also refills the corner table, so a tap is tested against the labels as they were last drawn.
  GarageRenderCar3D(m_hotSpot, scrnBtnsCoords, m_bZooming != 0);
  GS_CarGarageMenu::RenderCarName(m_game, m_pTitleFont, 196, 10);
  RenderItem(0, 0);
  RenderBar();
  RenderTitle(0);
  RenderMoney(5, MENU_MONEY_Y);
  RenderLevel();
}
