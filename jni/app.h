// Host bridge services the engine calls. (First form: what Game needs.)
#pragma once

extern int gAppAlive;
extern int mbOGLLostContext;

// Milliseconds of the C library's time of day, wrapping in 32 bits.
int GetCurrentTimeMiliseconds();
// The orientation code the phone's attitude calls for.
void UpdatePhoneOrientation(int current, int* out);
// Asks the host to close the application.
void nativeExit();
// Asks the host to put the application in the background.
void nativeSendAppBackground();
