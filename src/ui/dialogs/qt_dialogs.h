#pragma once
// The desktop's dialogs, made with Qt: those of the main bar, placed over
// it, and those that commands, menus and server replies open over whichever
// window is active.
#include <functional>
#include <memory>

#include "irc/desktop_port/dialogs_port.h"

class QWidget;
class TMainForm;
class TPreferencesDialog;
class TServerLinksDialog;
class TServerLinksForm;

class TQtDialogs final : public TDialogsPort {
 public:
  // `serverLinks` is the favourite links table the whole program reads;
  // `bar` is the main bar, parent of its dialogs.
  TQtDialogs(TMainForm& main, QWidget& bar, TServerLinksForm& serverLinks);
  ~TQtDialogs() override;
  TQtDialogs(const TQtDialogs&) = delete;
  TQtDialogs& operator=(const TQtDialogs&) = delete;

  TConnectionResult ConnectionDialog(TConnectionValues& values, bool canConnect, bool simplified) override;
  std::optional<std::pair<std::string, std::string>> InviteDialog(const std::string& nick,
                                                                 const std::string& channel) override;
  void Preferences(bool protections) override;
  bool ServerLinks() override;
  void About() override;
  // The author's page is not part of this program.
  void AboutAuthor() override {}

  void OpenWhoisDialog(TIRCServerLink& link, const std::string& nick) override;
  // "Proprietà del canale", modal; on OK the window sends what changed.
  void OpenChannelOptions(TChannelForm& channel) override;
  // "Lista persone", modal, whoever opened it.
  void OpenUserList(const std::string& nick, const std::string& mask) override;
  std::string ChooseChannel(TIRCServerLink& link) override;
  void ShowProviderMessage() override;
  TCertificateAnswer AskCertificateTrust(const TCertificateQuestion& question) override;
  // OK in the options or the protections: what only the desktop holds (the
  // tray icon) follows the settings at once.
  std::function<void()> OnPreferencesApplied;

 private:
  TMainForm& main_;
  QWidget& bar_;
  TServerLinksForm& serverLinks_;
  // Dialogs are made the first time they are asked for, then kept: nothing
  // of them is needed to start.
  std::unique_ptr<TServerLinksDialog> serverLinksDialog_;
  // Each shows the settings afresh whenever it opens.
  std::unique_ptr<TPreferencesDialog> optionsDialog_, protectionsDialog_;
};
