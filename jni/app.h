// Host bridge services the engine calls. (First form: what Game and the packaged files need.)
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

// Byte size of a packaged asset; 0 or less when it is missing.
int GetNativeResourceLength(const char* path);
// The whole asset as a new C-heap buffer (the caller frees it with free()), or null;
// *outLength receives the number of bytes actually delivered (0 with null).
char* GetNativeResourceFull(const char* path, int* outLength);
