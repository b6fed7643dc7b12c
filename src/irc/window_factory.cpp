#include "irc/window_factory.h"

#include "irc/channel_form.h"
#include "irc/user_form.h"

std::unique_ptr<TChannelForm> TWindowFactory::CreateChannelForm(TIRCCommChanUser& target) {
  return std::make_unique<TChannelForm>(target);
}

std::unique_ptr<TUserForm> TWindowFactory::CreateUserForm(TIRCCommChanUser& target) {
  return std::make_unique<TUserForm>(target);
}

namespace {
TWindowFactory* installed = nullptr;
}

TWindowFactory& WindowFactory() {
  static TWindowFactory plain;
  return installed ? *installed : plain;
}

void SetWindowFactory(TWindowFactory* factory) { installed = factory; }
