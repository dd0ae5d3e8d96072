// The replay menu's submit page: two centred texts, back and a button that watches the
// replay. Its text fields are the login page's placeholders.
#pragma once
#include "Menu/GS_ReplayMenuLogin.h"

class GS_ReplayMenuLoginSubmit : public GS_ReplayMenuLogin {
 public:
  enum { kSend = 1632 };

 protected:
  MenuItem* Rows() const override;
  bool CarryOut(int action) override;
  void RenderLabels() override;
};
