/*
 * Picks the Qt view for an engine chat window: a channel view when the form says it is a channel
 * window, otherwise a query view over the form taken as a TUserForm.
 */
#include "ui/windows/qt_window_factory.h"

#include "irc/windows/channel_form.h"
#include "irc/windows/user_form.h"
#include "ui/windows/channel_window_view.h"
#include "ui/windows/query_window_view.h"

std::unique_ptr<TFormView> TQtWindowFactory::CreateView(TChatForm& form) {
  if (form.IsChannelWindow())
    return std::make_unique<TQtFormView>(new TChannelWindowView(static_cast<TChannelForm&>(form)));
  return std::make_unique<TQtFormView>(new TQueryWindowView(static_cast<TUserForm&>(form)));
}
