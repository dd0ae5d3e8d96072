// The in-race interface's two globals (the nitro bar's gain flash); the interface itself is
// the Scene's (Scene_HUD.cpp, Scene_Messages.cpp).
#pragma once

// Frames the nitro bar's gain flash still shows.
extern int nitroBarFlashTimer;
// The nitro bar's last target width.
extern int lastNitroLevel;
