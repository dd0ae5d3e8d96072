// The registered packages. (First form.)
#pragma once

// Set when a package or texture file cannot be read; the next frame shows the storage error.
extern int mErrorOnSDCard;

class GamePackageMgr {
 public:
  int Init();
  void FreeAllData();
};
