// Sound files read from the packaged data: a named asset, or a sound of a package's sound
// library (lib 1) at its offset. Positions count from the sound's first byte.
#pragma once

#include <cstdio>

class IFileReadI;

class ISoundFile {
 public:
  virtual ~ISoundFile() {}
  // Bytes copied (fewer at the end).
  virtual int read(void* dest, int size) = 0;
  // From the sound's start; 0.
  virtual int seek(long offset, int whence) = 0;
  // The reader holds packaged bytes, never a C file or descriptor: null and -1.
  virtual FILE* GetFilePointer() = 0;
  virtual int GetFileDescriptor() = 0;
  virtual long ftell() = 0;
};

class CSoundFile : public ISoundFile {
 public:
  CSoundFile(const char* name, bool flag);
  CSoundFile(int sound, int pack, bool flag);
  ~CSoundFile() override;
  CSoundFile(const CSoundFile&) = delete;
  CSoundFile& operator=(const CSoundFile&) = delete;

  int read(void* dest, int size) override;
  int seek(long offset, int whence) override;
  FILE* GetFilePointer() override { return nullptr; }
  int GetFileDescriptor() override { return -1; }
  long ftell() override;

  bool IsOpen() const { return m_file != nullptr; }
  // Bytes from the sound's start to the end of what holds it.
  long Size() const;

 private:
  IFileReadI* m_file = nullptr;
  unsigned m_base = 0;
};

// A new sound file, or null when memory runs out (a file that did not open is returned
// with IsOpen false).
CSoundFile* CreateSoundFile(const char* name, bool flag);
CSoundFile* CreateSoundFile(int sound, int pack, bool flag);
