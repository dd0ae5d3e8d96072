// Host bridge and application lifecycle (entry points grow here).
#include "app.h"

#include <platform/Platform.h>

#include "Game.h"

Game* g_pMainGameClass = nullptr;
int gAppAlive = 0;
int mbOGLLostContext = 0;

int GetCurrentTimeMiliseconds() {
  timeval tv{};
  platform_gettimeofday(&tv);
  return static_cast<int>(static_cast<unsigned>(tv.tv_sec) * 1000u + static_cast<unsigned>(tv.tv_usec / 1000));
}

// Not built yet: the sensor store; the phone is taken to lie as it is.
void UpdatePhoneOrientation(int current, int* out) { *out = current; }

// Not built yet: the host's Exit.
void nativeExit() {}

// Not built yet: the host's background request.
void nativeSendAppBackground() {}
// Stand-ins until the resource loader calls are bridged: no asset is available.
int GetNativeResourceLength(const char*) { return 0; }
char* GetNativeResourceFull(const char*, int* outLength) {
  if (outLength) *outLength = 0;
  return nullptr;
}
