// Localised string packs. (First form: created at start-up.)
#pragma once

class StringManager {
 public:
  StringManager();
  ~StringManager();
};
