// The sound table of the content folder ("sounds/table.txt", written by the content
// builder): for each sound id its WAV file in "sounds/", whether the id is a streamed track or
// a pooled sound, and whether it loops (the engine's play calls carry no loop flag). One line
// a sound: "<id> streamed|pooled loop|once <file>"; '#' starts a comment.
#pragma once
#include <string>
#include <vector>

namespace host {

struct SoundEntry {
  bool known = false;
  bool streamed = false;
  bool loop = false;
  std::string file;  // a plain name inside sounds/
};

constexpr const char kSoundFolder[] = "sounds";
constexpr const char kSoundTableName[] = "sounds/table.txt";

// Reads the table for ids 0..sounds-1. Lines that are malformed, name an id outside the
// range, repeat an id or name a file outside the folder are skipped, each with a log line.
std::vector<SoundEntry> ParseSoundTable(const std::string& text, int sounds, int* rejected);
bool SafeSoundFileName(const std::string& name);

}  // namespace host
