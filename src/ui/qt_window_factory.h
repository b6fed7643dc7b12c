#pragma once
// Windows for the engine's targets, each with its Qt window attached.
#include "irc/window_factory.h"

class TQtWindowFactory : public TWindowFactory {
 public:
  TQtWindowFactory();
  ~TQtWindowFactory() override;
  std::unique_ptr<TChannelForm> CreateChannelForm(TIRCCommChanUser& target) override;
  std::unique_ptr<TUserForm> CreateUserForm(TIRCCommChanUser& target) override;
};
