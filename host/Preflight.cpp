/*
 * Checks the content, data and screenshot folders with plain file system calls, and puts a chosen
 * profile into the data folder. Problems that would spoil what was asked give an exit code, while
 * lesser ones only print a warning and let the run go on. The data folder has to exist before a
 * profile is copied into it, because the copy does not create folders.
 */
#include "Preflight.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <filesystem>

#include "HostRun.h"

namespace host {

namespace {

// stat follows links, so a link to a folder counts as a folder.
bool IsFolder(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

bool Exists(const std::string& path) {
  struct stat st;
  return stat(path.c_str(), &st) == 0;
}

bool IsEmptyFolder(const std::string& path) {
  DIR* d = opendir(path.c_str());
  // A folder that cannot be opened is not reported as empty, because its contents are unknown.
  if (!d) return false;
  bool empty = true;
  while (dirent* e = readdir(d)) {
    if (strcmp(e->d_name, ".") != 0 && strcmp(e->d_name, "..") != 0) {
      empty = false;
      break;
    }
  }
  closedir(d);
  return empty;
}

// Makes the folder when missing; false with the reason when it is not a writable folder.
bool WritableFolder(const std::string& path, std::string* why) {
  if (Exists(path) && !IsFolder(path)) return *why = "it is not a folder", false;
  // The reason is taken from errno at once, so MakeDirs must leave it set when it fails.
  if (!MakeDirs(path)) return *why = strerror(errno), false;
  if (!IsFolder(path)) return *why = "it is not a folder", false;
  // Creating a file in a folder needs both write and search permission.
  if (access(path.c_str(), W_OK | X_OK) != 0) return *why = strerror(errno), false;
  return true;
}

}  // namespace

// The tests go from general to specific, so a missing path is not described as "not a folder". The
// text completes the sentence printed by CheckBeforeRun.
std::string ContentFolderProblem(const std::string& dir) {
  if (!Exists(dir)) return "does not exist";
  if (!IsFolder(dir)) return "is not a folder";
  if (IsEmptyFolder(dir)) return "is empty";
  return {};
}

int CheckBeforeRun(const HostOptions& o, bool window) {
  std::string problem = ContentFolderProblem(o.content);
  if (!problem.empty()) {
    fprintf(stderr,
            "kalvero_host: the content folder %s %s. Build the demo content into it with:\n"
            "  %s demo '%s'\n",
            o.content.c_str(), problem.c_str(), ContentBuilderCommand().c_str(), o.content.c_str());
    return kExitStartup;
  }
  std::string why;
  if (!o.data.empty() && !WritableFolder(o.data, &why)) {
    fprintf(stderr, "kalvero_host: cannot use %s as the data folder: %s\n", o.data.c_str(), why.c_str());
    return kExitUsage;
  }
  // Screenshots: asked frames must be writable; in a window F12 may ask at any time.
  if (!o.shots.empty() && !WritableFolder(o.out, &why)) {
    fprintf(stderr, "kalvero_host: cannot write screenshots to %s: %s\n", o.out.c_str(), why.c_str());
    return kExitUsage;
  }
  // Nobody may press F12 in this run, so an unusable folder is only worth a warning here.
  if (o.shots.empty() && window && !WritableFolder(o.out, &why))
    fprintf(stderr, "kalvero_host: warning: F12 screenshots cannot be written to %s: %s\n", o.out.c_str(),
            why.c_str());
  // A negative count means the default: 300 frames without a window, 0 with one. At 0 the check
  // for late screenshots is skipped.
  const int frames = o.frames < 0 ? (window ? 0 : 300) : o.frames;
  if (frames > 0) {
    std::string late;
    int count = 0;
    // Frames count from 0, so with 300 frames the last is 299; requests for 299, 300 and 305 give
    // a count of 2 and the text "300, 305". At most five numbers are listed, but all are counted.
    for (auto it = o.shots.lower_bound(frames); it != o.shots.end(); ++it, ++count)
      if (count < 5) late += (late.empty() ? "" : ", ") + std::to_string(*it);
    if (count > 0)
      fprintf(stderr, "kalvero_host: warning: screenshot frame%s %s%s come%s after the last frame (%d); not saved\n",
              count == 1 ? "" : "s", late.c_str(), count > 5 ? ", ..." : "", count == 1 ? "s" : "", frames - 1);
  }
  return kExitOk;
}

int PrepareProfile(const std::string& profile, const std::string& dataDir) {
  if (profile.empty()) return kExitOk;
  const std::filesystem::path target = std::filesystem::path(dataDir) / "data.sav";
  std::error_code ec;
  // The word is compared as it stands, so a file really called "none" has to be given as "./none".
  if (profile == "none") {
    // Removing a file that does not exist is no error, so "none" also works on a fresh folder.
    std::filesystem::remove(target, ec);
    if (ec) {
      fprintf(stderr, "kalvero_host: cannot remove %s: %s\n", target.c_str(), ec.message().c_str());
      return kExitUsage;
    }
    return kExitOk;
  }
  if (!std::filesystem::is_regular_file(profile, ec)) {
    fprintf(stderr, "kalvero_host: the profile %s is not a file\n", profile.c_str());
    return kExitUsage;
  }
  std::filesystem::copy_file(profile, target, std::filesystem::copy_options::overwrite_existing, ec);
  if (ec) {
    fprintf(stderr, "kalvero_host: cannot copy %s to %s: %s\n", profile.c_str(), target.c_str(), ec.message().c_str());
    return kExitUsage;
  }
  return kExitOk;
}

}  // namespace host
