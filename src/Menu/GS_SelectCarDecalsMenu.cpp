/*
 * Steps the garage car through its decals, and holds the step logic a second screen derives from.
 * An arrow tap goes through DoAction to the derived StepChoice, which alters the choice and ends
 * in StepDone; that raises m_bApplyPending, and the next Update has UpdateColors push the edited
 * look to the 3D car. The edited look is kept in Game, so a step shows at once, while the profile
 * is written only from DoBarAction. DescribeStepScreen must have run before any of this, as it
 * supplies the lists and the first tap time.
 */
#include "Menu/GS_SelectCarDecalsMenu.h"

#include "CGameSettings.h"
#include "Game.h"
#include "Lib3D/Animation/CAniObj.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/TexturesLibrary.h"
#include "Menu/GS_CarColorMenu.h"
#include "Menu/GS_CarGarageMenu.h"
#include "Scene/CarSceneObject.h"
#include "Sprite.h"

int GetCurrentTimeMiliseconds();

namespace {

// The baseline of the money line (this screen shows none).
[[maybe_unused]] const int MENU_MONEY_Y = OS_SCREEN_H - 10;

}  // namespace

// The last field packs two frames, the normal one in the low byte and the highlighted one in the
// next: 167 | 168 << 8 is 43175, since the shift binds tighter than the or.
MenuItem GS_SelectCarDecalsMenu::selCarGarageMenuItems[2] = {
    {1, 1352, 0x04000000, 61, OS_SCREEN_H / 2 - 10, 167 | 168 << 8},
    {2, 1353, 0x04000000, 599, OS_SCREEN_H / 2 - 10, 170 | 171 << 8},
};
MenuItem GS_SelectCarDecalsMenu::selCarDecalsMenuBarItems[1] = {
    {0, 1209, 0, -1, -1, 56 | 57 << 8},
};

// ------------------------------------------------------------------ the shared shape

void GS_CarLookStepMenu::DescribeStepScreen(MenuItem* list, MenuItem* bar) {
  m_listItems = list;
  m_listCount = 2;
  m_barItems = bar;
  m_barCount = 1;
  m_titleId = kTitle;
  m_selectedTab = -1;
  if (m_game) m_game->m_garageCarIndex = m_game->m_currentCar;
  m_maskPart = 0;
  // Opening the screen counts as a tap, so the arrows take nothing for the first 500 ms.
  m_lastTapTime = GetCurrentTimeMiliseconds();
  m_bApplyPending = 1;
}

void GS_CarLookStepMenu::DoAction(int action, int value) {
  int chosen = 0;
  if (!ListAction(action, value, &chosen)) return;
  // A second tap within the interval is dropped (the difference read unsigned, so a clock
  // that went back waits no longer than a lap of it).
  const unsigned since = static_cast<unsigned>(GetCurrentTimeMiliseconds()) - static_cast<unsigned>(m_lastTapTime);
  // With the last tap at 1000, one at 1400 gives 400 and is dropped, one at 1500 passes; a clock
  // gone back to 900 gives 4294967196 and passes too.
  if (since < static_cast<unsigned>(kTapInterval)) return;
  if (chosen == kActionPrevious || chosen == kActionNext) StepChoice(chosen);
}

void GS_CarLookStepMenu::StepDone() {
  PlaySound(m_game, kStepSound);
  SetSelectedItem(-1);
  m_lastTapTime = GetCurrentTimeMiliseconds();
  m_bApplyPending = 1;
}

void GS_CarLookStepMenu::DoBarAction(int barIndex, int) {
  if (!ChooseTab(barIndex)) return;
  SetMenuState(2);
  m_blinkFrames = EndAnimDuration();
  PlaySound(m_game, m_chosenAction == kActionBack ? 148 : 150);
  if (m_chosenAction == kActionBack && m_bFade) m_fadeFrames = FadeDuration();
}

void GS_CarLookStepMenu::UpdateColors() {
  Game* game = m_game;
  if (!game) return;
  CCarAspect& aspect = game->m_editedAspect;
  // Either flag is enough: the screen's own, raised by a step or the creation, or parts already
  // marked in the look itself.
  if (!m_bApplyPending && aspect.m_pending == 0) return;
  aspect.m_pending |= static_cast<unsigned char>(1u << (m_maskPart & 3));
  if (game->m_loadedCar) game->m_loadedCar->SetAspect(&aspect, false);
  // Copied after SetAspect, so the race look of slot 0 matches what the 3D car was last given.
  game->m_raceAspects[0] = aspect;
  m_bApplyPending = 0;
}

void GS_CarLookStepMenu::Update() {
  // Comes before the phases because the pop in phase 2 deletes the screen, after which no member
  // may be touched.
  UpdateColors();
  switch (GetMenuState()) {
    case 0:
      UpdateIntro();
      break;
    case 1:
      if (UsesBackKey()) CheckClearKey(0);
      break;
    case 2:
      if (UpdateOutro() == 1) {
        if (m_chosenAction == kActionBack && m_game)
          m_game->PopState(true);  // deletes this screen
        else
          SetMenuState(1);
      }
      break;
    default:
      break;
  }
}

void GS_CarLookStepMenu::RenderLockedCar() {
  Game* game = m_game;
  const int car = game ? game->m_garageCarIndex : -1;
  if (!game || !game->m_cars || car < 0 || car >= game->m_carCount) return;
  if (!game->IsCarLocked(game->m_cars[car].model, game->m_cars[car].package)) return;
  RenderAlphaMask(100, 0x55000000);
  if (m_pIcons) m_pIcons->PaintFrame(kFrameLock, m_viewportW / 2, 20, 0);
}

// ------------------------------------------------------------------ decals

void GS_SelectCarDecalsMenu::ApplyMenuSettings() {
  DescribeStepScreen(selCarGarageMenuItems, selCarDecalsMenuBarItems);
  ComputeMenuViewportExtents();
}

void GS_SelectCarDecalsMenu::UnloadDecalTexture() {
  Game* game = m_game;
  if (!game) return;
  const int texture = kPlainDecalTexture + game->m_editedAspect.m_decal;
  // No decal (-1) or one outside the textures names an absent texture: nothing is freed.
  if (g_pTexLib) {
    const int slot = g_pTexLib->GetTexIdx(texture, 0);
    g_pTexLib->CleanRange(slot, slot, 0);
  }
  CarSceneObject* car = game->m_loadedCar;
  if (car && car->m_aniMgr) car->m_aniMgr->ReplaceColorTexture(texture, kPlainDecalTexture, true);
}

void GS_SelectCarDecalsMenu::StepChoice(int action) {
  Game* game = m_game;
  if (!game) return;
  // Must come before m_decal changes: the texture to free is derived from the decal still worn,
  // 24003 for decal 3.
  UnloadDecalTexture();
  // No decal is always free: the lock table has no entry for it.
  const auto locked = [game](int d) { return d >= 0 && game->IsDecalLocked(d); };
  CCarAspect& aspect = game->m_editedAspect;
  // From 18 the next arrow reaches 19, which wraps to -1, no decal; from -1 the previous arrow
  // reaches -2, which wraps to 18. The result stays within -1 to 18, so the narrowing loses
  // nothing.
  aspect.m_decal = static_cast<signed char>(Step(aspect.m_decal, action == kActionPrevious ? -1 : 1, locked));
  aspect.m_pending = CCarAspect::kPendingAll;
  StepDone();
}

void GS_SelectCarDecalsMenu::DoBarAction(int barIndex, int value) {
  // A tap on the tab already selected returns before the save below, so it writes nothing.
  if (barIndex == m_selectedTab) return;
  Game* game = m_game;
  if (game && barIndex >= 0 && barIndex < m_barCount && m_barItems && m_barItems[barIndex].stringId == kActionBack) {
    game->m_editedAspect.SaveTo(GS_CarColorMenu::GarageAspectSlot(game), false);
    game->SaveData(false);
  }
  GS_CarLookStepMenu::DoBarAction(barIndex, value);
}

void GS_SelectCarDecalsMenu::Render() {
  RenderCar3D(738, 38);
  if (g_pLib3D) g_pLib3D->Flush2D();
  GS_CarGarageMenu::PaintCentred(m_pIcons, kFrameNamePlate, 369, 80);
  RenderGarageCarText(369, 80);
  // The arrows stay touchable when hidden.
  if (m_game && m_game->GetUnlockedDecals() > 0)
    for (int i = 0; i < m_listCount; ++i) RenderItem(i, 0);
  RenderBar();
  RenderTitle(0);
  RenderLockedCar();
}
