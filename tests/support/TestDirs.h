// Folders for tests: a fresh temporary folder per call, and the output folder for screenshots.
#pragma once
#include <string>

namespace kvtest {

// A new empty folder under the system temp folder, removed at process exit.
std::string MakeTempDir(const std::string& tag = "kvtest");
// Where tests leave screenshots (created on first use).
std::string TestOutputDir();

}  // namespace kvtest
