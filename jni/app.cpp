// Host bridge and application lifecycle (entry points grow here).
#include "Game.h"

Game* g_pMainGameClass = nullptr;

#include "app.h"

// Stand-ins until the resource loader calls are bridged: no asset is available.
int GetNativeResourceLength(const char*) { return 0; }
char* GetNativeResourceFull(const char*, int* outLength) {
  if (outLength) *outLength = 0;
  return nullptr;
}
