/*
 * Runs the pause menu over a race or a replay, each with its own table of five rows. A tap stores
 * the row's string id and sets phase 2, and CarryOut then resumes, opens the options or asks a
 * question. Each question's panel gets the address of its own answer field, and phase 1 polls
 * these fields in ActOnAnswers, which does the actual leaving, restarting or exiting. The back key
 * joins the same path by writing the quit answer itself, without a panel.
 */
#include "Menu/GS_IngameMenu.h"

#include <new>

#include "CGameSettings.h"
#include "CSingleton.h"
#include "Game.h"
#include "GameStates/CTouchScreen.h"
#include "GameStates/GamePad.h"
#include "Lib3D/GameCameras/CGameCamera.h"
#include "Menu/GS_EndRaceScreen.h"
#include "Menu/GS_IngameOptionsMenu.h"
#include "Physics/CCar.h"
#include "Scene/Scene.h"
#include "Sound/SoundManager.h"
#include "SpriteManager.h"

namespace {

constexpr int kTextRow = static_cast<int>(0xC00021C2u);
constexpr int kRowIcon = 1 | 2 << 8;
constexpr int kConfirmed = 2;

}  // namespace

MenuItem ingameMenuItems[GS_IngameMenu::kRows] = {
    {0, GS_IngameMenu::kResume, kTextRow, -1, -1, kRowIcon},
    {1, GS_IngameMenu::kRestart, kTextRow, -1, -1, kRowIcon},
    {2, GS_IngameMenu::kOptions, kTextRow, -1, -1, kRowIcon},
    {3, GS_IngameMenu::kQuitToMenus, kTextRow, -1, -1, kRowIcon},
    {4, GS_IngameMenu::kQuitGame, kTextRow, -1, -1, kRowIcon},
};
// Row 1 holds the race's restart until the settings write the replay's.
MenuItem ingameMenuReplayItems[GS_IngameMenu::kRows] = {
    {0, GS_IngameMenu::kResume, kTextRow, -1, -1, kRowIcon},
    {1, GS_IngameMenu::kRestart, kTextRow, -1, -1, kRowIcon},
    {2, GS_IngameMenu::kOptions, kTextRow, -1, -1, kRowIcon},
    {3, GS_IngameMenu::kEndReplay, kTextRow, -1, -1, kRowIcon},
    {4, GS_IngameMenu::kQuitToMenus, kTextRow, -1, -1, kRowIcon},
};

GS_IngameMenu::GS_IngameMenu() { initTransparentBGAnim(); }

int GS_IngameMenu::Create() {
  GS_MainMenu::Create();
  return 0;
}

void GS_IngameMenu::InitSprites() { InitInRaceSprites(*this); }

// Static, with the screen as an argument, so that the in-race options menu, which does not derive
// from this class, loads the same set. Without a game the fonts are null.
void GS_IngameMenu::InitInRaceSprites(GS_MainMenu& screen) {
  Game* game = screen.GetGame();
  screen.m_pTitleFont = game ? game->getFontSpr(66) : nullptr;
  screen.m_pBarFont = game ? game->getFontSpr(13) : nullptr;
  screen.m_pFont63 = game ? game->getFontSpr(63) : nullptr;
  screen.m_pFont62 = game ? game->getFontSpr(62) : nullptr;
  SpriteManager* sprites = CSingleton<SpriteManager>::GetInstance();
  // The row placement measures its button frame on this sheet, so it has to be loaded before
  // ApplyMenuSettings; GS_MainMenu::Create calls the two in that order.
  screen.m_pIcons = sprites->GetSprite(kInRaceSheet, 0);
  screen.m_pIcons0 = sprites->GetSprite(0, 0);
}

void GS_IngameMenu::ApplyMenuSettings() {
  Game* game = m_game;
  const bool replay = game && game->IsReplay();
  m_barCount = 0;
  m_barItems = nullptr;
  m_listItems = replay ? ingameMenuReplayItems : ingameMenuItems;
  m_listCount = kRows;
  UpdateMenuListPositions(m_listItems, kRows, 0);
  // For a race this writes the id the row already has; for a replay it turns kRestart into
  // kRestartReplay. Row 1 must therefore stay the restart row in both tables.
  m_listItems[1].stringId = replay ? kRestartReplay : kRestart;
  m_titleId = kTitle;
  // While this is set, GS_MainMenu::Resume does not place any tab bar.
  if (game) game->m_inRaceMenu = 1;
  m_quitAnswer = 0;
  m_restartAnswer = 0;
  CTouchScreen::ClearEvents();
}

// ListAction refuses everything outside phase 1, so a second tap cannot replace an action that is
// still waiting to run.
void GS_IngameMenu::DoAction(int action, int value) {
  int chosen = 0;
  if (!ListAction(action, value, &chosen)) return;
  // No blink: the action runs on the next update.
  m_chosenAction = chosen;
  SetMenuState(2);
}

void GS_IngameMenu::CheckClearKey(int) {
  GamePadManager* pads = GamePadManager::s_instance;
  // Update calls this just before ActOnAnswers, so the key takes effect within the same update.
  if (pads && (pads->GetKeysPressed() & kBackKey)) m_quitAnswer = kConfirmed;
}

void GS_IngameMenu::Update() {
  switch (GetMenuState()) {
    case 0:
      SetMenuState(1);
      break;
    case 1:
      CheckClearKey(0);
      gxMainMenu::Update();
      // Kept as the last step of the phase, since the screen may no longer exist when it returns.
      ActOnAnswers();
      break;
    case 2:
      if (UpdateOutro() == 1) CarryOut(m_chosenAction);
      break;
    default:
      break;
  }
}

// At most one answer is acted on per call, and the order decides between several: with both quit
// and restart confirmed, quit wins.
bool GS_IngameMenu::ActOnAnswers() {
  Game* game = m_game;
  if (!game) return false;
  if (m_exitGameAnswer == kConfirmed) {
    // The host is asked once.
    m_exitGameAnswer = 0;
    game->Exit();
    return true;
  }
  if (m_quitAnswer == kConfirmed) {
    // Written before the call that leaves the race, while this menu still exists. A m_careerRace
    // of 1 gives 1, any other value 0.
    game->m_returnToCareer = game->m_careerRace == 1 ? 1 : 0;
    game->quitToMainMenu(false, false, true);
    return true;
  }
  if (m_restartAnswer == kConfirmed) {
    game->quitToMainMenu(true, game->IsReplay(), true);
    return true;
  }
  if (m_endReplayAnswer == kConfirmed) {
    if (Scene* scene = game->m_scene) scene->MuteEngineSound(game->m_muteEngineFlag);
    if (SoundManager* sounds = game->m_soundManager) sounds->stopAllSounds();
    game->StopMusic(true);
    // The stack is emptied before the end screen is pushed, and this menu may go with it. From
    // here on the code uses the local game pointer and no member.
    game->ClearStateStack(true);
    if (game->IsReplay()) game->EndReplay();
    PushScreen<GS_EndRaceScreen>(game);
    return true;
  }
  return false;
}

// The caller has checked m_game. Sound, music and camera are restored first and the pop comes
// last, because the menu may be gone after it.
void GS_IngameMenu::ResumeRace() {
  Game* game = m_game;
  SoundManager* sounds = game->m_soundManager;
  if (sounds && sounds->SamplePlaying(kResumeSample, 0, 0) < 0) sounds->SampleStart(kResumeSample, false, 0, 0);
  game->CreateMusic(game->m_crtMusic);
  game->PlayMusic(true, true);
  if (Scene* scene = game->m_scene) {
    // The options screen writes a changed view to the profile alone; this call is what brings it
    // to the race's camera.
    if (scene->m_camera) scene->m_camera->SetView(CSingleton<CGameSettings>::GetInstance()->GetIngameCameraView());
    if (CCar* player = scene->GetPlayerCar()) player->StartEngineSounds();
  }
  game->PopState(true);
}

void GS_IngameMenu::CarryOut(int action) {
  Game* game = m_game;
  if (!game) return;
  const bool replay = game->IsReplay();
  switch (action) {
    case kResume:
      ResumeRace();
      return;
    case kRestart:
    case kRestartReplay:
      PlaySound(game, 150);
      // One answer field serves both questions, since ActOnAnswers passes IsReplay on when it
      // restarts.
      AskYesNo(game, replay ? kAskRestartReplay : kAskRestart, &m_restartAnswer);
      return;
    case kOptions:
      PlaySound(game, 150);
      PushScreen<GS_IngameOptionsMenu>(game);
      return;
    case kQuitToMenus:
      PlaySound(game, 150);
      m_chosenAction = -1;
      SetMenuState(1);
      AskYesNo(game, kAskQuit, &m_quitAnswer);
      return;
    case kEndReplay:
      PlaySound(game, 150);
      AskYesNo(game, kAskEndReplay, &m_endReplayAnswer);
      return;
    case kQuitGame:
      PlaySound(game, 150);
      m_chosenAction = -1;
      AskYesNo(game, kAskQuitGame, &m_exitGameAnswer);
      return;
    default:
      // Nothing to carry out: the menu takes input again.
      m_chosenAction = -1;
      SetMenuState(1);
      return;
  }
}

void GS_IngameMenu::Render() {
  // On a frame where the background step returns false, neither rows nor title are drawn.
  if (!RenderTransparentBG()) return;
  for (int i = 0; i < m_listCount; ++i) RenderItem(i, 0);
  RenderTitle(0);
}
