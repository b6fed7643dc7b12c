#pragma once
// The desktop's side of what the engine asks besides windows: modal boxes
// and the system beep.
#include "irc/ui_services.h"

class TQtUIServices : public TUIServices {
 public:
  TQtUIServices();
  ~TQtUIServices() override;
  void ErrorBox(const std::string& text) override;
};
