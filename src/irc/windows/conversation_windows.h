#pragma once
// How the engine gets its channel and query windows: the behaviour class
// made here, and its pixels from the desktop's window factory. Without a
// desktop (tests, benchmarks, the fuzzer) windows are behaviour only.
#include <memory>

#include "irc/desktop_port/form_view.h"
#include "irc/windows/window_operations.h"

class TChannelState;
class TLinkContext;

struct TNewWindow {
  std::unique_ptr<TConversationWindow> window;
  std::unique_ptr<TFormView> view;  // may be null
};
// A channel window showing `channel` (which outlives it), or a query window
// when there is no channel, with its view; no window when it could not be
// made.
TNewWindow MakeConversationWindow(TLinkContext& link, TChannelState* channel);
