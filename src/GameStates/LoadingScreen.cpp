#include "GameStates/LoadingScreen.h"

#include "CSingleton.h"
#include "Game.h"
#include "GameStates/GamePad.h"
#include "GameStates/StartUp_States.h"
#include "Lib3D/Lib3D.h"
#include "Lib3D/StringManager.h"
#include "Lib3D/UnicodeUtils.h"
#include "Sprite.h"
#include "SpriteManager.h"
#include "app.h"

namespace startup {

SpriteManager* Sprites() { return CSingleton<SpriteManager>::GetInstance(); }

void Need(int sprite, bool needed) { Sprites()->SetSpriteNeeded(sprite, needed, 0); }
void Refresh() { Sprites()->Refresh_GeneralPackage(true); }

namespace {
constexpr unsigned kPadBack = 0x200000;
const unsigned short kNoText[1] = {0};
}  // namespace

bool BackKeyHeld(Game* game) {
  GamePad* pad = game && game->m_padManager ? game->m_padManager->GetGamePad(0) : nullptr;
  return pad && (pad->GetKeys() & kPadBack) != 0;
}

// The font sprite n of the current language.
int Font(Game* game, int n) { return game ? game->GetLanguageFontIndex(n) : n; }

Sprite* GeneralSprite(int n) { return Sprites()->GetSprite(n, 0); }

int FrameWidth(Sprite* s, int frame) {
  int w = 0, h = 0;
  s->ComputeFrameSize(frame, &w, &h);
  return w;
}
int FrameHeight(Sprite* s, int frame) {
  int w = 0, h = 0;
  s->ComputeFrameSize(frame, &w, &h);
  return h;
}
int LineHeight(Sprite* font) { return font ? font->getModuleH(0) : 0; }

// Pack text may be absent (id -1 gives null): it then adds nothing.
const unsigned short* Text(const unsigned short* s) { return s ? s : kNoText; }
void Copy(unsigned short* out, int capacity, const unsigned short* s) { strlcpy(out, capacity, Text(s)); }
void Append(unsigned short* out, int capacity, const unsigned short* s) { strlcat(out, capacity, Text(s)); }

// The projection, viewport and clip of the whole screen.
void FullScreenView() {
  g_pLib3D->SetFOV(g_pLib3D->m_fov, static_cast<float>(OS_SCREEN_W) / static_cast<float>(OS_SCREEN_H));
  g_pLib3D->SetViewport(0, 0, OS_SCREEN_W, OS_SCREEN_H);
  g_pLib3D->SetClip(0, 0, OS_SCREEN_W, OS_SCREEN_H);
}

// The string and (step mod 4) dots, upper case, centred above the bar.
void DrawLoadingText(Game* game, int stringId, int step) {
  Sprite* text = game->getFontSpr(GS_LoadGame::kTextFont);
  if (!text) return;
  unsigned short label[256];
  Copy(label, 256, GetStringShort(stringId));
  for (int i = 0; i < step % 4; ++i) strlcat(label, 256, ".");
  text->_upperCase = true;
  int w = 0;
  text->GetStringSize(label, &w, nullptr);
  text->DrawString(label, (OS_SCREEN_W - w) / 2, OS_SCREEN_H - 20, 16, 0);
}

// Back, fill and front of the loading sheet's bar; the fill slides in from the left as far
// as the widest fill drawn so far (maximum).
void DrawProgressBar(Sprite* sheet, int y, int fill, int& maximum) {
  const int x = OS_SCREEN_W / 4;
  sheet->PaintFrame(1, x, y, 0);
  g_pLib3D->Flush2D();
  if (fill > maximum) maximum = fill;
  const int w = FrameWidth(sheet, 3);
  g_pLib3D->SetClip(x, y, w, FrameHeight(sheet, 3));
  const int slide = x + maximum - w;
  sheet->PaintFrame(3, slide < x ? slide : x, y, 0);
  g_pLib3D->Flush2D();
  g_pLib3D->SetClip(0, 0, OS_SCREEN_W, OS_SCREEN_H);
  sheet->PaintFrame(2, x, y, 0);
  g_pLib3D->Flush2D();
}

}  // namespace startup
