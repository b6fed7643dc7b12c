/*
 * Holds the installed window factory and builds a channel or query form, asking the factory for
 * its view.
 */
#include "irc/window_factory.h"

#include <exception>

#include "irc/channel_form.h"
#include "irc/query_form.h"

namespace {
TWindowFactory* installed = nullptr;
}

TWindowFactory& WindowFactory() {
  static TWindowFactory plain;
  return installed ? *installed : plain;
}

void SetWindowFactory(TWindowFactory* factory) { installed = factory; }

TNewWindow MakeConversationWindow(TLinkContext& link, TChannelState* channel) {
  TNewWindow made;
  std::unique_ptr<TChatForm> form;
  if (channel) form = std::make_unique<TChannelForm>(link, *channel);
  else form = std::make_unique<TUserForm>(link);
  try {
    made.view = WindowFactory().CreateView(*form);
  } catch (const std::exception&) {
    return made;
  }
  made.window = std::move(form);
  return made;
}
