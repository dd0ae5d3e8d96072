// Engine assertions: log the failure and carry on. The caller must still leave the
// faulty path safely (return an error, skip the access) after the macro.
#pragma once

// "ASSERT" error line with the source path (from the source root, no extension),
// function and line.
void AssertFailed(const char* file, const char* func, unsigned line);
// The sound code's form: printed to standard output.
void SoundAssertFailed(const char* expr, int line, const char* file);

#define GAME_ASSERT(cond) ((cond) ? (void)0 : AssertFailed(__FILE__, __func__, __LINE__))
// An assertion whose function name and line number are fixed: these numbers are the log's
// identifiers for that failure, the same whatever this code's own layout, so they are
// written out here and never taken from __LINE__. The source path still comes from the file.
#define GAME_ASSERT_AT(cond, func, line) ((cond) ? (void)0 : AssertFailed(__FILE__, func, line))
// The Game class is split over src/Game*.cpp; its assertions all name "src/Game".
void GameAssertFailed(const char* func, unsigned line);
#define GAME_CLASS_ASSERT(cond) ((cond) ? (void)0 : GameAssertFailed(__func__, __LINE__))
#define SND_ASSERT(cond) ((cond) ? (void)0 : SoundAssertFailed(#cond, __LINE__, __FILE__))
