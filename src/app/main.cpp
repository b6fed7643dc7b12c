// Murmel: start-up in the order the program depends on. The settings exist
// before any window; the main bar comes next, and the first link is created
// and connected by the idle turns that follow showing it.
#include <QAction>
#include <QApplication>
#include <QCommandLineParser>
#include <QDesktopServices>
#include <QLineEdit>
#include <QMessageBox>
#include <QUrl>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

#include "config/global_data.h"
#include "config/home.h"
#include "config/user_database.h"
#include "dcc/conference_component.h"
#include "dcc/dcc_negotiation.h"
#include "dcc/dcc_window.h"
#include "irc/main_form.h"
#include "irc/server_form.h"
#include "irc/server_link.h"
#include "platform/event_loop.h"
#include "ui/about_box.h"
#include "ui/chat_window_view.h"
#include "ui/connection_dialog.h"
#include "ui/invite_dialog.h"
#include "ui/main_window_view.h"
#include "ui/preferences_dialog.h"
#include "ui/qt_dcc_dialogs.h"
#include "ui/qt_dcc_window_factory.h"
#include "ui/qt_text.h"
#include "ui/qt_translations.h"
#include "ui/qt_ui_services.h"
#include "ui/qt_window_factory.h"
#include "ui/server_links_dialog.h"
#include "ui/server_window_view.h"
#include "ui/window_placement.h"
#include "web/search_address.h"
#include "web/version_check.h"

namespace {

// Qt aborts with an English message when it finds no display; say it in
// the user's language instead and leave cleanly.
bool HasDisplay() {
  auto set = [](const char* name) {
    const char* value = std::getenv(name);
    return value && *value;
  };
  return set("QT_QPA_PLATFORM") || set("DISPLAY") || set("WAYLAND_DISPLAY");
}

}  // namespace

int main(int argc, char** argv) {
  if (!HasDisplay()) {
    std::fputs("Murmel ha bisogno di uno schermo grafico: nessun display trovato "
               "(le variabili DISPLAY e WAYLAND_DISPLAY non sono impostate).\n",
               stderr);
    return 2;
  }
  QApplication app(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Murmel"));
  // The main bar may be minimised or hidden behind others; the program ends
  // when the user closes the bar, not when its last window closes.
  QApplication::setQuitOnLastWindowClosed(false);

  InstallQtTranslations(app);

  QCommandLineParser parser;
  parser.setApplicationDescription(QStringLiteral("Murmel, client IRC"));
  parser.addHelpOption();
  QCommandLineOption homeOption(QStringLiteral("home"), QStringLiteral("Cartella dei dati di Murmel"),
                                QStringLiteral("DIR"));
  parser.addOption(homeOption);
  parser.process(app);

  SetHomeFolder(ChooseHomeFolder(parser.value(homeOption).toStdString()));
  InstallFactoryFiles(FactoryFolder(QCoreApplication::applicationDirPath().toStdString()));
  RecreateGlobalData();
  // Before any window: the engine asks it about everybody who joins.
  LoadUsersList();

  TQtUIServices services;
  TQtWindowFactory windows;
  TQtDccWindowFactory dccWindows;
  TQtDccDialogs dccDialogs;
  TDccNegotiation dcc(dccDialogs, [] { return std::make_unique<TDesktopCallComponent>(); });
  TMainForm mainForm;
  TMainWindowView mainView(mainForm);
  // Kept for the whole run: the favourites, the connection dialog and the
  // channel list read the table it edits.
  TServerLinksForm serverLinks;
  std::unique_ptr<TServerLinksDialog> serverLinksDialog;
  services.OnUserListClosed = [&mainForm] { mainForm.RecheckNotifyLists(); };
  std::map<TIRCServerLink*, std::unique_ptr<TServerWindowView>> views;

  // Every top-level window of the links: server windows, then conversations.
  auto ircWindows = [&] {
    QList<QWidget*> all;
    for (const auto& link : mainForm.Links())
      if (auto it = views.find(link.get()); it != views.end() && !it->second->isHidden()) all.append(it->second.get());
    all.append(ConversationWindows());
    return all;
  };

  mainForm.OnLinkCreated = [&](TIRCServerLink& link) {
    auto view = std::make_unique<TServerWindowView>(link);
    view->show();
    views[&link] = std::move(view);
  };
  // A link that quits takes its server window along.
  mainForm.OnLinkClosing = [&](TIRCServerLink& link) { views.erase(&link); };
  mainForm.OnExit = [&] {
    mainForm.CloseAll();
    // Not quit(): that would first offer every window a close, and a channel
    // window would part, a server window would only minimise.
    QCoreApplication::exit(0);
  };
  mainForm.OnMinimize = [&] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (w->isVisible() && w->isWindow() && !w->inherits("QMenu")) w->showMinimized();
  };
  mainForm.OnCascade = [&] { CascadeWindows(ircWindows()); };
  mainForm.OnTile = [&](bool vertically) { TileWindows(ircWindows(), vertically); };
  mainForm.OnConnectionDialog = [&](TConnectionValues& values, bool canConnect, bool simplified) {
    return RunConnectionDialog(values, canConnect, simplified, &mainView);
  };
  mainForm.OnInviteDialog = [&](const std::string& nick, const std::string& channel) {
    return AskInvitation(nick, channel, &mainView);
  };
  mainForm.OnOpenAddress = [](const std::string& address) {
    QDesktopServices::openUrl(QUrl::fromUserInput(ToQString(address)));
  };
  mainForm.OnAbout = [&] { ShowAboutBox(&mainView); };
  // Dialogs are made the first time they are asked for, then kept: nothing
  // of them is needed to start.
  mainForm.OnServerLinks = [&] {
    if (!serverLinksDialog) serverLinksDialog = std::make_unique<TServerLinksDialog>(serverLinks, &mainView);
    return serverLinksDialog->Run();
  };
  mainForm.OnWebSearch = [&] {
    const std::string format = GlobalData().Read(settings::WebSearch);
    const std::string text = FromQString(mainView.SearchField()->text().trimmed());
    const std::string address = SearchAddress(format, text);
    if (!address.empty()) {
      QDesktopServices::openUrl(QUrl(ToQString(address)));
      return;
    }
    // "CERCA" never does nothing in silence.
    const char* why = text.empty() ? "Scrivere nel campo il testo da cercare."
                                   : "Nessuna pagina di ricerca: si imposta nel file Orb.dll, sezione [Web], chiave Search.";
    QMessageBox::information(&mainView, QStringLiteral("Murmel"), ToQString(why));
  };
  // The provider's settings file, three minutes after start and whenever
  // asked; it may rename the second web link.
  TVersionCheck versionCheck(TVersionCheck::TDesk{
      [&](const std::string& question) {
        return QMessageBox::question(&mainView, QStringLiteral("Murmel"), ToQString(question),
                                     QMessageBox::Yes | QMessageBox::No) != QMessageBox::No;
      },
      [](const std::string& address) { QDesktopServices::openUrl(QUrl(ToQString(address))); }});
  versionCheck.OnSettingsRefreshed = [&] {
    const std::string name = GlobalData().Read(settings::WebGoTo2Name);
    if (!name.empty()) mainView.Action(TMainItem::HELP_GoToWeb2)->setText(ToQString(name));
  };
  mainForm.OnUpgrade = [&] { versionCheck.Start(); };
  services.OnCheckForNewVersion = [&] { versionCheck.Start(); };
  versionCheck.ArmTimer();
  // Each shows the settings afresh whenever it opens.
  std::unique_ptr<TPreferencesDialog> optionsDialog, protectionsDialog;
  mainForm.OnPreferences = [&](bool protections) {
    std::unique_ptr<TPreferencesDialog>& dialog = protections ? protectionsDialog : optionsDialog;
    if (!dialog) {
      std::unique_ptr<TPreferencesDlg> pages;
      if (protections) pages = std::make_unique<TPreferencesDlgProtection>();
      else pages = std::make_unique<TPreferencesDlgNoProtection>();
      dialog = std::make_unique<TPreferencesDialog>(std::move(pages), &mainView, &mainView);
    }
    dialog->exec();
  };
  mainForm.OnFlashChanged = [&](bool on) {
    if (on) QApplication::alert(&mainView, 0);
  };
  QObject::connect(&app, &QGuiApplication::applicationStateChanged, [&](Qt::ApplicationState state) {
    mainForm.ApplicationActivated(state == Qt::ApplicationActive);
  });

  platform::SetIdleHook([&] {
    mainForm.IdleTurn();
    mainView.RefreshButtons();
  });
  mainView.show();
  mainForm.Shown();
  platform::WakeForIdle();
  const int rc = app.exec();
  platform::SetIdleHook(nullptr);
  CloseAllDccWindows();
  views.clear();
  // A failure to write is not shown: the program is going away.
  SaveUsersList();
  return rc;
}
