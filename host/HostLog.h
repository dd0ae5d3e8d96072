// The host's own log lines, in the engine's form ("P/host: message") on stderr.
#pragma once

namespace host {

// prio: 'I', 'W' or 'E'.
void HostLog(char prio, const char* fmt, ...) __attribute__((format(printf, 2, 3)));
// Tests silence the host; errors still count.
void SetHostLogQuiet(bool quiet);
int HostErrorCount();

}  // namespace host
