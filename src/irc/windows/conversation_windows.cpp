/*
 * Makes a channel window when given channel state, otherwise a query window, and asks the
 * desktop's window factory for its view; if the factory throws, the form is destroyed and both
 * fields stay empty.
 */
#include "irc/windows/conversation_windows.h"

#include <exception>

#include "irc/desktop_port/installed_desktop.h"
#include "irc/windows/channel_form.h"
#include "irc/windows/user_form.h"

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
