// Print helpers of the sound code: a line to the debug file in the data folder, or to
// standard output.
#pragma once

constexpr const char* kSoundDebugFile = "kalvero3.dbg";

void FS_Print(const char* format, ...) __attribute__((format(printf, 1, 2)));
void S_Print(const char* format, ...) __attribute__((format(printf, 1, 2)));
