/*
 * Turns a virtual key into a press on pad 0 and a later release. A new key waits in the press ring
 * until UpdateKeys moves it to the release ring, and the call after that drains it as a release. A
 * mask ORs together the keys added in between.
 */
#include "GameStates/CKeyQueue.h"

#include "GameStates/GamePad.h"

namespace {
// Pad 0 of the live manager; the queue never creates one.
GamePad* Pad0() { return GamePadManager::s_instance ? GamePadManager::s_instance->GetGamePad(0) : nullptr; }
void UpdatePads() {
  if (GamePadManager::s_instance) GamePadManager::s_instance->Update();
}
}  // namespace

bool KeyRing::Add(int key) {
  failed = false;
  if (count >= kSize) {
    failed = true;
    return false;
  }
  tail = (tail + 1) % kSize;
  keys[tail] = key;
  ++count;
  return true;
}

bool KeyRing::Take(int& key) {
  failed = false;
  if (count <= 0) {
    failed = true;
    return false;
  }
  const int read = head;
  key = keys[read];
  head = (head + 1) % kSize;
  --count;
  // Emptied: the next add lands at the new head.
  if (count == 0) tail = read;
  return true;
}

void CKeyQueue::AddKeyToQueue(int key) {
  if (!m_press.Add(key)) return;
  m_pressedMask |= static_cast<unsigned>(key);
  if (GamePad* pad = Pad0()) pad->KeyboardKeyPressed(static_cast<unsigned>(key));
  UpdatePads();
}

void CKeyQueue::UpdateKeys() {
  int key;
  // Releases go out before this frame's keys move across; in the other order a key would be
  // released in the same call.
  while (m_release.Take(key)) {
    if (GamePad* pad = Pad0()) pad->KeyboardKeyReleased(static_cast<unsigned>(key));
    UpdatePads();
  }
  while (m_press.Take(key)) m_release.Add(key);
  m_pressedMask = 0;
}

void CKeyQueue::ApplyKeyPressedMask() {
  if (GamePad* pad = Pad0()) pad->KeyboardKeyPressed(m_pressedMask);
  UpdatePads();
}
