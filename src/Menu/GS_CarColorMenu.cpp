/*
 * Lets the player recolour the garage car with buttons for the car's preset colours and one for
 * the colour kept in the profile. Buttons are numbered presets first and the custom one last, and
 * PresetButtons, ButtonBox and ButtonColour all rely on that numbering. A picked colour goes into
 * the game's m_editedAspect and from there to the loaded car and m_raceAspects[0]. DoBarAction
 * saves it and starts the exit; once UpdatePhases reports the end, CarryOutAction opens the
 * body-part paint screen or goes back.
 */
#include "Menu/GS_CarColorMenu.h"

#include <GLES/gl.h>

#include "CGameSettings.h"
#include "Game.h"
#include "GameStates/CTouchScreen.h"
#include "Lib3D/AlterHSV.h"
#include "Menu/GS_CarGarageMenu.h"
#include "Menu/GS_SelectCarBodypartPaintMenu.h"
#include "Physics/CCar.h"
#include "Scene/CarSceneObject.h"
#include "Sprite.h"

namespace {

constexpr int kTitle = 1479;
constexpr int kPickedSound = 153;
// The baseline of the money line.
const int MENU_MONEY_Y = OS_SCREEN_H - 10;

}  // namespace

// The last value of each row packs two numbers, the first in the low byte and the second in the
// byte above it.
MenuItem GS_CarColorMenu::carGarageMenuBarItems[2] = {
    {0, 1635, 0, -1, -1, 52 | 53 << 8},
    {1, 1209, 0, -1, -1, 56 | 57 << 8},
};

GS_CarColorMenu::GS_CarColorMenu(bool fade) : GS_MainMenu(fade) { m_bTabBar = 1; }

void GS_CarColorMenu::ApplyMenuSettings() {
  m_listItems = nullptr;
  m_listCount = 0;
  m_barItems = carGarageMenuBarItems;
  m_barCount = 2;
  m_titleId = kTitle;
  m_selectedTab = -1;
  // Remembered so that CarryOutAction can return to this car if the one shown on leaving cannot be
  // raced.
  m_entryCar = m_game ? m_game->m_garageCarIndex : 0;
  ComputeMenuViewportExtents();
}

void GS_CarColorMenu::Resume() {
  GS_MainMenu::Resume();
  // Decided anew on each resume, because it depends on whether the present garage car has
  // paintable parts.
  const int rect = carGarageMenuBarItems[0].action;
  if (HasCustomButton())
    UnhideRectangle(rect);
  else
    HideRectangle(rect);
}

// ------------------------------------------------------------------ the buttons

int GS_CarColorMenu::PresetButtons() const {
  // The presets are the garage car's: without it, no button.
  const CCar* car = m_game ? m_game->m_garageCar : nullptr;
  if (!car) return 0;
  // Held between 0 and kMaxPresetButtons, so a larger preset count shows only the first ones.
  const int n = car->m_presetCount < kMaxPresetButtons ? car->m_presetCount : kMaxPresetButtons;
  return n > 0 ? n : 0;
}

bool GS_CarColorMenu::HasCustomButton() const {
  const CCar* car = m_game ? m_game->m_garageCar : nullptr;
  return car && car->HasPaintParts();
}

int GS_CarColorMenu::GarageAspectSlot(const Game* game) {
  if (!game) return -1;
  // The loaded car's own model id wins; the lookup by garage index serves only while no car is
  // loaded. ButtonColour checks the range of the slot before it indexes with it.
  return game->m_loadedCar ? game->m_loadedCar->m_modelId : game->GetCarAnmObject(game->m_garageCarIndex);
}

void GS_CarColorMenu::ButtonBox(int b, int box[4]) const {
  const int n = PresetButtons();
  // Boxes are left, top, right, bottom. Presets stand 70 pixels apart in a column at the left, so
  // button 2 spans y 230 to 272; the custom button stands alone near the right edge, level with
  // the first preset.
  if (b < n) {
    box[0] = 10;
    box[1] = 90 + 70 * b;
    box[2] = 95;
    box[3] = 132 + 70 * b;
  } else {
    box[0] = OS_SCREEN_W - 260;
    box[1] = 90;
    box[2] = OS_SCREEN_W - 175;
    box[3] = 132;
  }
}

bool GS_CarColorMenu::ButtonColour(int b, float out[3]) const {
  const int n = PresetButtons();
  if (b < 0 || b > n || (b == n && !HasCustomButton())) return false;
  if (b < n) {
    // Reached only with a garage car, since PresetButtons returns 0 without one and b could not be
    // below n.
    const float* preset = m_game->m_garageCar->m_presets[b];
    for (int i = 0; i < 3; ++i) out[i] = preset[i];
    return true;
  }
  // The custom button: what the profile keeps for this car, saved or not (an empty slot's
  // hue is -1 after a reset).
  const int slot = AspectSlot();
  if (slot < 0 || slot >= CCarAspect::kSlotCount) return false;
  const StoredAspect& stored = Profile()->m_storedAspects[slot];
  for (int i = 0; i < 3; ++i) out[i] = stored.groups[0][i];
  return true;
}

void GS_CarColorMenu::UpdateColorButtons() {
  Game* game = m_game;
  if (!game || CTouchScreen::s_mouseCount <= 0) return;
  const int x = CTouchScreen::s_tMouseX, y = CTouchScreen::s_tMouseY;
  // Counts the custom button as index PresetButtons(), the number ButtonColour expects for it.
  const int buttons = PresetButtons() + (HasCustomButton() ? 1 : 0);
  for (int b = 0; b < buttons; ++b) {
    int box[4];
    ButtonBox(b, box);
    if (x < box[0] || x > box[2] || y < box[1] || y > box[3]) continue;
    float colour[3];
    if (!ButtonColour(b, colour)) break;
    float* body = game->m_editedAspect.m_groups[0];
    // A colour already on the car repaints nothing.
    if (colour[0] != body[0] || colour[1] != body[1] || colour[2] != body[2]) {
      for (int i = 0; i < 3; ++i) body[i] = colour[i];
      game->m_editedAspect.m_pending = 1;
      if (game->m_loadedCar) game->m_loadedCar->SetAspect(&game->m_editedAspect, false);
      // Copied after the edit, so that the race aspect receives the new colour as well.
      game->m_raceAspects[0] = game->m_editedAspect;
      PlaySound(game, kPickedSound);
    }
    break;
  }
  // A pause of the application saves the garage look from now on.
  game->m_garageChangePending = 1;
}

void GS_CarColorMenu::RenderColorButtons() {
  Sprite* sheet = m_pIcons;
  if (!sheet) return;
  const int buttons = PresetButtons() + (HasCustomButton() ? 1 : 0);
  for (int b = 0; b < buttons; ++b) {
    float c[3];
    if (!ButtonColour(b, c)) continue;
    // Saturation is stored as an offset from full, so 0 gives 1 and -1 gives 0. Brightness is
    // squeezed into the range 0.2 to 1 for stored values from -1 to 1: a stored 0 gives 1 + 0.8 *
    // -0.5 = 0.6.
    THsv hsv{c[0], c[1] + 1.0f, 1.0f + 0.8f * (0.5f * c[2] - 0.5f)};
    TRgba rgb{0, 0, 0, 255};
    CAlterHSV::HSVtoRGBA(&hsv, &rgb);
    int box[4];
    ButtonBox(b, box);
    sheet->PaintFrame(kFrameButton, box[0], box[1], 0);
    // Packed as 0xRRGGBB without alpha: 255, 128, 0 becomes 0xFF8000.
    sheet->_color = rgb.r << 16 | rgb.g << 8 | rgb.b;
    sheet->PaintFrame(kFrameSwatch, box[0], box[1], 0);
    // Takes the tint off again; otherwise the next button's frame and later icons from this sheet
    // would be coloured too.
    sheet->_color = -1;
  }
}

// ------------------------------------------------------------------ update and actions

void GS_CarColorMenu::Update() {
  Game* game = m_game;
  if (!game) return;
  const int car = game->m_garageCarIndex;
  // The index is checked before the car table is read. Without a valid car the screen counts it as
  // locked and not owned, which makes Back return to the entry car.
  const bool haveCar = game->m_cars && car >= 0 && car < game->m_carCount;
  m_bCarLocked = haveCar ? game->IsCarLocked(game->m_cars[car].model, game->m_cars[car].package) : 1;
  m_bCarOwned = haveCar ? game->IsCarModelOwned(game->m_cars[car].model, game->m_cars[car].package) : 0;
  // Comes before the buttons are tested, so that a picked colour is put on the car now selected.
  if (haveCar) game->RefreshLoadedCar(car);
  UpdateColorButtons();
  // Kept last, because going back deletes this screen.
  if (UpdatePhases(kBackRect)) CarryOutAction();
}

void GS_CarColorMenu::CarryOutAction() {
  Game* game = m_game;
  switch (m_chosenAction) {
    case kActionPartPaint:
      game->m_currentCar = static_cast<unsigned char>(game->m_garageCarIndex);
      PushScreen<GS_SelectCarBodypartPaintMenu>(game, 0, true);
      return;
    case kActionBack:
      // A car that cannot be raced never stays the garage car.
      if (m_bCarLocked || !m_bCarOwned) {
        // The index is put back before m_currentCar is taken from it below, so both name the entry
        // car.
        game->m_garageCarIndex = m_entryCar;
        game->RefreshLoadedCar(m_entryCar);
      }
      game->m_currentCar = static_cast<unsigned char>(game->m_garageCarIndex);
      game->PopState(true);  // deletes this screen
      return;
    default:
      SetMenuState(1);
      return;
  }
}

void GS_CarColorMenu::DoAction(int action, int value) {
  if (GetMenuState() != 1) return;
  // Numbers below m_barCount are treated as bar indices; larger ones do nothing, as this screen
  // has no list rows.
  if (action < m_barCount) DoBarAction(action, value);
}

void GS_CarColorMenu::DoBarAction(int barIndex, int) {
  if (!ChooseTab(barIndex)) return;
  const bool back = m_chosenAction == kActionBack;
  if (!back && !HasCustomButton()) {
    // Body-part paint needs a car whose parts can be painted.
    m_selectedTab = -1;
    return;
  }
  PlaySound(m_game, back ? 148 : 150);
  if (!back && m_chosenAction != kActionPartPaint) return;
  Game* game = m_game;
  if (game) {
    // Saved before the exit starts. The slot follows the loaded car, and CarryOutAction may later
    // switch that back to the entry car.
    game->m_editedAspect.SaveTo(AspectSlot(), false);
    game->SaveData(true);
  }
  ActivateDefaultMenuExit();
}

// ------------------------------------------------------------------ drawing

void GS_CarColorMenu::Render() {
  // The car is drawn first, so that the plate, bar, buttons and money line lie on top of it.
  RenderCar3D(738, 38);
  GS_CarGarageMenu::RenderNamePlate(m_game, m_pIcons, m_pTitleFont, OS_SCREEN_W / 2, 59);
  RenderBar();
  RenderTitle(0);
  RenderColorButtons();
  RenderMoney(5, MENU_MONEY_Y);
  RenderLevel();
}

void GS_CarColorMenu::SetLights() {
  const GLfloat ambient[4] = {0.7f, 0.7f, 0.7f, 1.0f}, diffuse[4] = {0.7f, 0.7f, 0.7f, 1.0f};
  const GLfloat specular[4] = {0.9f, 0.9f, 0.9f, 1.0f}, emission[4] = {0.0f, 0.0f, 0.0f, 1.0f};
  glMaterialfv(GL_FRONT, GL_AMBIENT, ambient);
  glMaterialfv(GL_FRONT, GL_DIFFUSE, diffuse);
  glMaterialfv(GL_FRONT, GL_SPECULAR, specular);
  glMaterialfv(GL_FRONT, GL_EMISSION, emission);
  glMaterialf(GL_FRONT, GL_SHININESS, 128.0f);
  const GLfloat global[4] = {0.2f, 0.2f, 0.2f, 1.0f};
  glLightModelfv(GL_LIGHT_MODEL_AMBIENT, global);
  // The fourth component 0 makes this a directional light, shining mainly from +y. OpenGL
  // transforms it by the modelview matrix current at the glLightfv call, so the matrix set at that
  // moment decides where the light comes from.
  const GLfloat direction[4] = {0.0f, 1.0f, -0.2f, 0.0f};
  const GLfloat lightAmbient[4] = {0.2f, 0.2f, 0.2f, 1.0f}, light[4] = {0.8f, 0.8f, 0.8f, 1.0f};
  glLightfv(GL_LIGHT0, GL_POSITION, direction);
  glLightfv(GL_LIGHT0, GL_AMBIENT, lightAmbient);
  glLightfv(GL_LIGHT0, GL_DIFFUSE, light);
  glLightfv(GL_LIGHT0, GL_SPECULAR, light);
  // Switches on this one light only; GL_LIGHTING is a separate switch and is not touched here.
  glEnable(GL_LIGHT0);
}
