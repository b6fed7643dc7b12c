#pragma once
// How the engine gets the pixels for its windows. The engine makes the
// behaviour classes itself; the desktop installs a factory that gives each a
// Qt view. Without one (tests, benchmarks, the fuzzer) windows are behaviour
// only.
#include <memory>

#include "irc/form_view.h"

class TChatForm;

class TWindowFactory {
 public:
  virtual ~TWindowFactory() = default;
  // The view of a channel or query window; null for behaviour only.
  virtual std::unique_ptr<TFormView> CreateView(TChatForm& form) { return nullptr; }
};

// Never null.
TWindowFactory& WindowFactory();
// nullptr puts back the factory of behaviour-only windows.
void SetWindowFactory(TWindowFactory* factory);
