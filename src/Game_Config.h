// Free functions beside Game's configuration tables.
#pragma once
#include <cstddef>

// Game::LoadData(true, true) on the single Game: the saved profile's language. Always -1.
int LoadTheLanguage();
// Name of an AI state for debug output ("NOT KNOWN" for others). Nothing calls it.
const char* DEBUG_GetAIState(int state);
// working directory / the application's bundle folder / name, cut to size bytes (with its
// terminator). False when the working directory is unknown or the path does not fit.
// Nothing calls it.
bool GetConfigFilePath(char* destination, const char* name, size_t size = 256);
