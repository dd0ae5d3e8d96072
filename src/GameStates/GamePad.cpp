#include "GameStates/GamePad.h"

#include <new>

GamePadManager* GamePadManager::s_instance = nullptr;

void GamePad::KeyboardUpdateKeys() {
  std::lock_guard<std::mutex> hold(m_pendingLock);
  const unsigned p = m_keyboardPressed;
  const unsigned r = m_keyboardReleased;
  // New only when neither held nor newly pressed at the previous update.
  m_keysPressed = p & ~(m_keysPressed | m_keys);
  // Pressed and released since the last update: held for this update, released at the next.
  m_keys = ((m_keys | p) & ~r) | (p & r);
  m_keyboardReleased = p & r;
  m_keyboardPressed = 0;
}

GamePadManager* GamePadManager::GetInstance() {
  if (!s_instance) {
    GamePadManager* manager = new (std::nothrow) GamePadManager();
    if (manager && !manager->m_pad) {
      delete manager;
      manager = nullptr;
    }
    s_instance = manager;
  }
  return s_instance;
}

GamePadManager::GamePadManager() : m_pad(new (std::nothrow) GamePad()) { ResetKeys(); }

GamePadManager::~GamePadManager() {
  delete m_pad;
  m_pad = nullptr;
  if (s_instance == this) s_instance = nullptr;
}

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

void GamePadManager::ResetKeysState(int pad) {
  if (pad != 0) return;
  m_state = PadKeysState{};
}
