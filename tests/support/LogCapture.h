// Collects the engine's log lines while alive (the platform log's sink).
#pragma once
#include <string>
#include <vector>

namespace kvtest {

struct LogLine {
  int prio;
  std::string tag;
  std::string text;
};

class LogCapture {
 public:
  explicit LogCapture(bool quiet = true);
  ~LogCapture();
  const std::vector<LogLine>& Lines() const { return m_lines; }
  // Lines with the tag whose text contains the fragment (empty fragment: all with the tag).
  int Count(const std::string& tag, const std::string& fragment = "") const;
  int Errors() const;
  void Clear() { m_lines.clear(); }

 private:
  std::vector<LogLine> m_lines;
};

}  // namespace kvtest
