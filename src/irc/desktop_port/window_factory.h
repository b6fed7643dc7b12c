#pragma once
// The pixels of channel and query windows: the engine makes the behaviour
// class and asks the desktop for its view here.
#include <memory>

#include "irc/desktop_port/form_view.h"

class TChatForm;

class TWindowFactory {
 public:
  virtual ~TWindowFactory() = default;
  // The view of a channel or query window; null for behaviour only.
  virtual std::unique_ptr<TFormView> CreateView(TChatForm& form) { return nullptr; }
};
