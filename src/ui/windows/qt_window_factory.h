#pragma once
// Qt windows for the engine's channel and query windows.
#include "irc/desktop_port/window_factory.h"

class TQtWindowFactory : public TWindowFactory {
 public:
  std::unique_ptr<TFormView> CreateView(TChatForm& form) override;
};
