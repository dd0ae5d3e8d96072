#include "GameStates/GamePad.h"

#include <new>

GamePadManager* GamePadManager::s_instance = nullptr;

void GamePad::KeyboardUpdateKeys() {
  const unsigned P = m_keyboardPressed, R = m_keyboardReleased;
  m_keysPressed = P & ~(m_keysPressed | m_keys);
  // A key pressed and released since the last update stays held for this one.
  m_keys = ((m_keys | P) & ~R) | (P & R);
  m_keyboardReleased = P & R;
  m_keyboardPressed = 0;
}

void GamePad::Update() {}

GamePadManager::GamePadManager() : m_pad(new (std::nothrow) GamePad) { ResetKeys(); }

GamePadManager::~GamePadManager() {
  delete m_pad;
  if (s_instance == this) s_instance = nullptr;
}

GamePadManager* GamePadManager::GetInstance() {
  if (!s_instance) s_instance = new (std::nothrow) GamePadManager;
  return s_instance;
}

void GamePadManager::Init() {}

void GamePadManager::Update() {
  if (!m_pad) return;
  m_pad->KeyboardUpdateKeys();
  m_pad->Update();
  UpdateKeys();
}

void GamePadManager::UpdateKeysState(int pad) {
  GamePad* p = GetGamePad(pad);
  if (!p) return;
  m_state.pressed = p->GetKeysPressed();
  m_state.released = p->GetKeysReleased();
  m_state.keys = p->GetKeys();
}

void GamePadManager::ResetKeysState(int) { m_state = PadKeysState{}; }
