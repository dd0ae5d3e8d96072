/*
 * Turns the sound table's text into a vector indexed by sound id, taking a line whole or dropping
 * it with a warning; ids without a line stay unknown.
 */
#include "SoundTable.h"

#include <sstream>

#include "HostLog.h"

namespace host {

// Refusing a leading dot rules out "." and "..", and the permitted characters include no slash, so
// the name cannot lead out of its folder.
bool SafeSoundFileName(const std::string& name) {
  if (name.empty() || name.size() > 128 || name[0] == '.') return false;
  for (char c : name)
    if (!(isalnum(static_cast<unsigned char>(c)) || c == '_' || c == '-' || c == '.')) return false;
  return true;
}

std::vector<SoundEntry> ParseSoundTable(const std::string& text, int sounds, int* rejected) {
  std::vector<SoundEntry> table(static_cast<size_t>(sounds > 0 ? sounds : 0));
  int bad = 0;
  std::istringstream lines(text);
  std::string line;
  int number = 0;
  while (std::getline(lines, line)) {
    ++number;
    const size_t hash = line.find('#');
    if (hash != std::string::npos) line.erase(hash);
    std::istringstream words(line);
    std::string idText, kind, loop, file, extra;
    if (!(words >> idText)) continue;
    words >> kind >> loop >> file;
    char* end = nullptr;
    const long id = strtol(idText.c_str(), &end, 10);
    // The range test must stand before the lookup in table, which it guards. "3x" fails because
    // end stops at the x, and a fifth word fails the line too.
    const bool ok = end && !*end && !file.empty() && !(words >> extra) && (kind == "streamed" || kind == "pooled") &&
                    (loop == "loop" || loop == "once") && SafeSoundFileName(file) && id >= 0 &&
                    id < static_cast<long>(table.size()) && !table[static_cast<size_t>(id)].known;
    if (!ok) {
      ++bad;
      HostLog('W', "sound table line %d skipped: \"%s\"", number, line.c_str());
      continue;
    }
    SoundEntry& e = table[static_cast<size_t>(id)];
    e.known = true;
    e.streamed = kind == "streamed";
    e.loop = loop == "loop";
    e.file = file;
  }
  if (rejected) *rejected = bad;
  return table;
}

}  // namespace host
