#pragma once
// The desktop's side of what the engine asks besides windows and dialogs:
// modal boxes and short questions, the desktop's shell, and the system beep.
#include <functional>

#include "irc/desktop_port/ui_services.h"

class TQtUIServices : public TUIServices {
 public:
  TQtUIServices();
  ~TQtUIServices() override;
  void ErrorBox(const std::string& text) override;
  void CheckForNewVersion() override {
    if (OnCheckForNewVersion) OnCheckForNewVersion();
  }
  // The program's version check.
  std::function<void()> OnCheckForNewVersion;
  bool AcceptInvitation(TIRCServerLink& link, const std::string& channel, const std::string& nick) override;
  std::optional<std::string> InputQuery(const std::string& caption, const std::string& prompt,
                                        const std::string& initial) override;
  std::optional<std::string> AskKickReason() override;
  void InfoBox(const std::string& text) override;
  void OpenWithDesktop(const std::string& fileOrAddress) override;
  void OpenAddress(const std::string& address) override;
  void Notify(const TDesktopNotice& notice) override {
    if (OnNotify) OnNotify(notice);
  }
  // The desktop's notifications and tray icon.
  std::function<void(const TDesktopNotice&)> OnNotify;
};
