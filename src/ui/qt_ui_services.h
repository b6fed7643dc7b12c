#pragma once
// The desktop's side of what the engine asks besides windows: modal boxes,
// the dialogs of commands and replies, the desktop's shell, and the system
// beep.
#include <functional>

#include "irc/desktop_port/ui_services.h"

class TQtUIServices : public TUIServices {
 public:
  TQtUIServices();
  ~TQtUIServices() override;
  void ErrorBox(const std::string& text) override;
  std::string ChooseChannel(TIRCServerLink& link) override;
  void ShowProviderMessage() override;
  void CheckForNewVersion() override {
    if (OnCheckForNewVersion) OnCheckForNewVersion();
  }
  // The program's version check.
  std::function<void()> OnCheckForNewVersion;
  bool AcceptInvitation(TIRCServerLink& link, const std::string& channel, const std::string& nick) override;
  void OpenWhoisDialog(TIRCServerLink& link, const std::string& nick) override;
  std::optional<std::string> InputQuery(const std::string& caption, const std::string& prompt,
                                        const std::string& initial) override;
  std::optional<std::string> AskKickReason() override;
  void InfoBox(const std::string& text) override;
  // "Proprietà del canale", modal; on OK the window sends what changed.
  void OpenChannelOptions(TChannelForm& channel) override;
  // "Lista persone", modal, whoever opened it.
  void OpenUserList(const std::string& nick, const std::string& mask) override;
  // The user list dialog closed: people may have joined or left the notify
  // lists, which every link then checks at once.
  std::function<void()> OnUserListClosed;
  void OpenWithDesktop(const std::string& fileOrAddress) override;
  void OpenAddress(const std::string& address) override;
};
