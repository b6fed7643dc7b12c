#pragma once
// Qt windows for the engine's channel and query windows.
#include "irc/window_factory.h"

class TQtWindowFactory : public TWindowFactory {
 public:
  TQtWindowFactory();
  ~TQtWindowFactory() override;
  std::unique_ptr<TFormView> CreateView(TChatForm& form) override;
};
