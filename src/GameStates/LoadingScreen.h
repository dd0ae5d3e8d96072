// What the start-up, loading and resume screens share: the general package's sprites,
// the current language's fonts, pack text that may be absent, the whole-screen view and
// the loading text and bar they draw.
#pragma once

class Game;
class Sprite;
class SpriteManager;

namespace startup {

constexpr const char* kTag = "StartUp";
constexpr int kLanguageWithOwnFonts = 5;
// The three screens' assertions name the source they were designed in.
constexpr const char* kAssertSource = "src/GameStates/StartUp_States";

SpriteManager* Sprites();
// Marks a sprite of the general package needed (or not); Refresh loads what is marked.
void Need(int sprite, bool needed = true);
void Refresh();
bool BackKeyHeld(Game* game);
// The font sprite n of the current language.
int Font(Game* game, int n);
Sprite* GeneralSprite(int n);
int FrameWidth(Sprite* s, int frame);
int FrameHeight(Sprite* s, int frame);
int LineHeight(Sprite* font);
// Pack text may be absent (id -1 gives null): it then adds nothing.
const unsigned short* Text(const unsigned short* s);
void Copy(unsigned short* out, int capacity, const unsigned short* s);
void Append(unsigned short* out, int capacity, const unsigned short* s);
// The projection, viewport and clip of the whole screen.
void FullScreenView();
// The string and (step mod 4) dots, upper case, centred above the bar.
void DrawLoadingText(Game* game, int stringId, int step);
// Back, fill and front of the loading sheet's bar; the fill slides in from the left as far
// as the widest fill drawn so far (maximum).
void DrawProgressBar(Sprite* sheet, int y, int fill, int& maximum);

}  // namespace startup
