#pragma once
// How the engine gets its channel and query windows: the behaviour class
// made here, and its pixels from the factory the desktop installs. Without
// one (tests, benchmarks, the fuzzer) windows are behaviour only.
#include <memory>

#include "irc/form_view.h"
#include "irc/window_operations.h"

class TChannelState;
class TChatForm;
class TLinkContext;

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

struct TNewWindow {
  std::unique_ptr<TConversationWindow> window;
  std::unique_ptr<TFormView> view;  // may be null
};
// A channel window showing `channel` (which outlives it), or a query window
// when there is no channel, with its view; no window when it could not be
// made.
TNewWindow MakeConversationWindow(TLinkContext& link, TChannelState* channel);
