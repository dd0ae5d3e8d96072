#include "Lib3D/TexAnim.h"

#include <android/log.h>

#include "Lib3D/TexturesLibrary.h"
#include "app.h"

CTexAnim::CTexAnim() : m_anims{}, m_count(0), m_lastUpdate(GetCurrentTimeMiliseconds()) {}

void CTexAnim::Clean() {
  m_count = 0;
  m_lastUpdate = GetCurrentTimeMiliseconds();
}

int CTexAnim::AddAnim(int first, int last, int period) {
  if (m_count >= kMaxAnims) {
    __android_log_print(ANDROID_LOG_ERROR, "CTexAnim", "animation of ids %d-%d refused: %d already", first, last,
                        kMaxAnims);
    return 0;
  }
  m_anims[m_count] = Anim{first, last, period, 0};
  if (g_pTexLib) {
    for (int id = first; id <= last; ++id) g_pTexLib->SetTexFlags(static_cast<unsigned short>(id), 1, 0);
    g_pTexLib->RefreshRange(g_pTexLib->GetTexIdx(first, 0), g_pTexLib->GetTexIdx(last, 0) + 1, 0, false);
  }
  ++m_count;
  return 1;
}

void CTexAnim::Update() {
  const int now = GetCurrentTimeMiliseconds();
  int elapsed = now - m_lastUpdate;
  m_lastUpdate = now;
  if (elapsed < 0) elapsed = 0;  // a clock set back gathers nothing
  if (!g_pTexLib) return;
  for (int i = 0; i < m_count; ++i) {
    Anim& a = m_anims[i];
    if (a.period <= 0) continue;
    // Rotate while more than a whole period is gathered.
    const long long gathered = static_cast<long long>(a.accum) + elapsed;
    long long turns = gathered > a.period ? (gathered - 1) / a.period : 0;
    a.accum = static_cast<int>(gathered - turns * a.period);
    if (turns == 0 || a.first >= a.last) continue;
    // With the ids in consecutive slots a turn is a rotation of the range, so whole
    // cycles change nothing (a long pause must not cost millions of swaps).
    const int firstSlot = g_pTexLib->GetTexIdx(a.first, 0);
    bool consecutive = firstSlot >= 0;
    for (int id = a.first + 1; consecutive && id <= a.last; ++id)
      consecutive = g_pTexLib->GetTexIdx(id, 0) == firstSlot + (id - a.first);
    if (consecutive) turns %= a.last - a.first + 1;
    for (; turns > 0; --turns) {
      for (int id = a.first; id < a.last; ++id) {
        const int slot = g_pTexLib->GetTexIdx(id, 0);
        if (slot >= 0) g_pTexLib->SwapTextures(slot, slot + 1, 0);
      }
    }
  }
}
