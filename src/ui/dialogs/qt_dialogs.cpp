/*
 * Serves the dialogs port for the Qt desktop by handing each request to a dialog class or free
 * function, with the main bar as parent for its own dialogs and QApplication::activeWindow() for
 * the rest. The preferences and server-links dialogs are built on first use and then kept, owned
 * here through unique_ptr. The main form, bar and favourite-links table are held by reference, so
 * each must outlive this object.
 */
#include "ui/dialogs/qt_dialogs.h"

#include <QApplication>

#include <algorithm>

#include "irc/windows/channel_form.h"
#include "irc/windows/irc_form_base.h"
#include "irc/windows/main_form.h"
#include "ui/dialogs/about_box.h"
#include "ui/dialogs/certificate_dialog.h"
#include "ui/dialogs/chan_opts_dialog.h"
#include "ui/dialogs/channel_list_dialog.h"
#include "ui/dialogs/connection_dialog.h"
#include "ui/dialogs/invite_dialog.h"
#include "ui/dialogs/preferences_dialog.h"
#include "ui/dialogs/provider_message_dialog.h"
#include "ui/dialogs/server_links_dialog.h"
#include "ui/dialogs/user_list_dialog.h"
#include "ui/dialogs/whois_dialog.h"

TQtDialogs::TQtDialogs(TMainForm& main, QWidget& bar, TServerLinksForm& serverLinks)
    : main_(main), bar_(bar), serverLinks_(serverLinks) {}

TQtDialogs::~TQtDialogs() = default;

TConnectionResult TQtDialogs::ConnectionDialog(TConnectionValues& values, bool canConnect, bool simplified) {
  return RunConnectionDialog(values, canConnect, simplified, &bar_);
}

std::optional<std::pair<std::string, std::string>> TQtDialogs::InviteDialog(const std::string& nick,
                                                                           const std::string& channel) {
  return AskInvitation(nick, channel, &bar_);
}

void TQtDialogs::Preferences(bool protections) {
  // Each flag has its own slot, so the options and the protections dialogs are separate kept
  // instances with their own page sets.
  std::unique_ptr<TPreferencesDialog>& dialog = protections ? protectionsDialog_ : optionsDialog_;
  if (!dialog) {
    std::unique_ptr<TPreferencesDlg> pages;
    if (protections) pages = std::make_unique<TPreferencesDlgProtection>();
    else pages = std::make_unique<TPreferencesDlgNoProtection>();
    dialog = std::make_unique<TPreferencesDialog>(std::move(pages), &bar_, &bar_);
  }
  // The callback may be unset; checking it first keeps an empty std::function from throwing on OK.
  if (dialog->exec() == QDialog::Accepted && OnPreferencesApplied) OnPreferencesApplied();
}

bool TQtDialogs::ServerLinks() {
  // Built once over the shared table; Run then redraws the tree from it each time.
  if (!serverLinksDialog_) serverLinksDialog_ = std::make_unique<TServerLinksDialog>(serverLinks_, &bar_);
  return serverLinksDialog_->Run();
}

void TQtDialogs::About() { ShowAboutBox(&bar_); }

void TQtDialogs::OpenWhoisDialog(TIRCServerLink& link, const std::string& nick) { TWhoIsDialog::Open(link, nick); }

void TQtDialogs::OpenChannelOptions(TChannelForm& channel) {
  const std::optional<TChannelOptionsResult> result = RunChannelOptions(channel, QApplication::activeWindow());
  // The server may have taken the window away while the dialog was open.
  const std::vector<TIRCFormBase*>& windows = AllIRCForms();
  // The form is compared only by address, so it is dereferenced only after it is found in
  // AllIRCForms(); a cancelled dialog returns without change.
  if (!result || std::find(windows.begin(), windows.end(), &channel) == windows.end()) return;
  channel.ApplyChannelOptions(*result);
}

void TQtDialogs::OpenUserList(const std::string& nick, const std::string& mask) {
  RunUserList(nick, mask, QApplication::activeWindow());
  // People may have joined or left the notify lists, which every link then
  // checks at once.
  main_.RecheckNotifyLists();
}

std::string TQtDialogs::ChooseChannel(TIRCServerLink&) { return ChooseFavouriteChannel(QApplication::activeWindow()); }

// The returned pointer is dropped because the dialog deletes itself.
void TQtDialogs::ShowProviderMessage() { TProviderMessageDialog::Open(); }

TCertificateAnswer TQtDialogs::AskCertificateTrust(const TCertificateQuestion& question) {
  // The leading :: calls the free function of the same name rather than this member.
  return ::AskCertificateTrust(question, QApplication::activeWindow());
}
