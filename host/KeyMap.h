// Desktop keys as the phone's Android key codes.
#pragma once

namespace host {

// Escape back (4), F1 menu (82), arrows the d-pad (19-22), Enter its centre (23), letters,
// digits and space as on a phone keyboard; 0 for keys the phone has not.
int AndroidKeyForSdl(int sdlKeycode);

}  // namespace host
