// Localised string packs. (First form: created at start-up.)
#pragma once

class StringManager {
 public:
  StringManager();
  ~StringManager();

  // Text language 0-5.
  int m_language = 0;
};
