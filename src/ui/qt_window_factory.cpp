#include "ui/qt_window_factory.h"

#include "irc/channel_form.h"
#include "irc/user_form.h"
#include "ui/chat_window_view.h"

TQtWindowFactory::TQtWindowFactory() { SetWindowFactory(this); }
TQtWindowFactory::~TQtWindowFactory() { SetWindowFactory(nullptr); }

std::unique_ptr<TChannelForm> TQtWindowFactory::CreateChannelForm(TIRCCommChanUser& target) {
  auto form = TWindowFactory::CreateChannelForm(target);
  form->AttachView(std::make_unique<TQtFormView>(new TChatWindowView(*form)));
  return form;
}

std::unique_ptr<TUserForm> TQtWindowFactory::CreateUserForm(TIRCCommChanUser& target) {
  auto form = TWindowFactory::CreateUserForm(target);
  form->AttachView(std::make_unique<TQtFormView>(new TChatWindowView(*form)));
  return form;
}
