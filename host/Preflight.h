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

// The saved profile the run starts from: "none" removes the data folder's "data.sav", a
// file name copies that file in its place, empty leaves the folder alone. 0, or kExitUsage.
int PrepareProfile(const std::string& profile, const std::string& dataDir);

// The content folder is missing, not a folder or empty: the reason, else empty.
std::string ContentFolderProblem(const std::string& dir);

}  // namespace host
