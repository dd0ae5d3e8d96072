// The compiled-in tunables: 75 named float values read by their row number.
#pragma once

class CFG {
 public:
  static constexpr int kCount = 75;

  struct Entry {
    const char* key;
    float value;
  };

  // Entry index's value; outside 0 to 74 (some readers compute the row) an assertion and 0.
  static float Get(int index);
  // The table is compiled in: nothing to parse, always 0.
  static int Parse();

  static const Entry m_entries[kCount];
};
