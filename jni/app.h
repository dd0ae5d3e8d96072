// Host bridge: what the engine asks of the Java host.
#pragma once

// Byte size of a packaged asset; 0 or less when it is missing.
int GetNativeResourceLength(const char* path);
// The whole asset as a new C-heap buffer (the caller frees it with free()), or null;
// *outLength receives the number of bytes actually delivered (0 with null).
char* GetNativeResourceFull(const char* path, int* outLength);
