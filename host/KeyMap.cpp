/*
 * Translates SDL key codes to Android ones, by a switch for named keys and by offset for letters
 * and digits; unmapped keys give 0.
 */
#include "KeyMap.h"

#include <SDL.h>

namespace host {

int AndroidKeyForSdl(int key) {
  switch (key) {
    case SDLK_ESCAPE: return 4;
    case SDLK_AC_BACK: return 4;
    case SDLK_F1: return 82;
    case SDLK_MENU: return 82;
    case SDLK_UP: return 19;
    case SDLK_DOWN: return 20;
    case SDLK_LEFT: return 21;
    case SDLK_RIGHT: return 22;
    case SDLK_RETURN: return 23;
    case SDLK_KP_ENTER: return 23;
    case SDLK_SPACE: return 62;
    case SDLK_BACKSPACE: return 67;
    default: break;
  }
  // Needs consecutive codes on both sides: SDLK_c gives 29 + 2 = 31.
  if (key >= SDLK_a && key <= SDLK_z) return 29 + (key - SDLK_a);
  if (key >= SDLK_0 && key <= SDLK_9) return 7 + (key - SDLK_0);
  return 0;
}

}  // namespace host
