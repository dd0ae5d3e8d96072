/*
 * While a LogCapture lives, each line the platform log hands to its sink is stored, and tests
 * count them by tag, text or priority.
 */
#include "LogCapture.h"

#include <android/log.h>
#include <platform/Platform.h>

namespace kvtest {

LogCapture::LogCapture(bool quiet) {
  // The sink holds this object's raw address, so it must not move before the destructor clears the
  // sink.
  platform_SetLogSink(
      [](int prio, const char* tag, const char* text, void* user) {
        static_cast<LogCapture*>(user)->m_lines.push_back({prio, tag, text});
      },
      this);
  platform_SetLogQuiet(quiet ? 1 : 0);
}

LogCapture::~LogCapture() {
  platform_SetLogSink(nullptr, nullptr);
  platform_SetLogQuiet(0);
}

int LogCapture::Count(const std::string& tag, const std::string& fragment) const {
  int n = 0;
  for (const auto& l : m_lines)
    if (l.tag == tag && l.text.find(fragment) != std::string::npos) ++n;
  return n;
}

int LogCapture::Errors() const {
  int n = 0;
  for (const auto& l : m_lines)
    if (l.prio >= ANDROID_LOG_ERROR) ++n;
  return n;
}

}  // namespace kvtest
