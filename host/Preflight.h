// Checks of the command line's folders and frames before the engine runs, so a run that
// cannot do what was asked stops with a line the user can act on instead of running silent.
#pragma once
#include <string>

#include "HostOptions.h"

namespace host {

// Exit codes of the host.
enum HostExit { kExitOk = 0, kExitUsage = 2, kExitNoDisplay = 3, kExitStartup = 4 };

// 0 when the run may go on, otherwise the exit code; errors and warnings go to stderr.
int CheckBeforeRun(const HostOptions& options, bool window);

// The content folder is missing, not a folder or empty: the reason, else empty.
std::string ContentFolderProblem(const std::string& dir);

}  // namespace host
