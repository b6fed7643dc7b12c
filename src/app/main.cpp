// Murmel: start-up in the order the program depends on. The settings exist
// before any window; the first link is created and connected by the idle
// turns that follow showing the program.
#include <QApplication>
#include <QCommandLineParser>
#include <QDir>
#include <cstdio>
#include <cstdlib>
#include <map>
#include <memory>

#include "config/global_data.h"
#include "config/home.h"
#include "config/user_database.h"
#include "irc/main_form.h"
#include "irc/server_form.h"
#include "irc/server_link.h"
#include "platform/event_loop.h"
#include "ui/qt_text.h"
#include "ui/qt_translations.h"
#include "ui/qt_ui_services.h"
#include "ui/qt_window_factory.h"
#include "ui/server_window_view.h"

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
  QApplication::setApplicationDisplayName(QStringLiteral("Murmel"));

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
  TMainForm mainForm;
  std::map<TIRCServerLink*, std::unique_ptr<TServerWindowView>> views;

  mainForm.OnLinkCreated = [&](TIRCServerLink& link) {
    auto view = std::make_unique<TServerWindowView>(link);
    view->show();
    views[&link] = std::move(view);
  };
  // A link that quits takes its server window along; the program ends with
  // its last link.
  mainForm.OnLinkClosing = [&](TIRCServerLink& link) {
    views.erase(&link);
    if (views.empty()) QApplication::quit();
  };
  mainForm.OnExit = [&] {
    mainForm.CloseAll();
    QApplication::quit();
  };
  // Until the connection dialog exists, a missing nick is only reported.
  mainForm.OnConnectionDialog = [](TIRCServerLink& link) {
    link.ShowInServerWindow(20, "Nessun nick configurato: imposta FirstNick nella sezione [Server] di prefs.ini");
  };

  platform::SetIdleHook([&] { mainForm.IdleTurn(); });
  mainForm.Shown();
  platform::WakeForIdle();
  const int rc = app.exec();
  platform::SetIdleHook(nullptr);
  views.clear();
  // A failure to write is not shown: the program is going away.
  SaveUsersList();
  return rc;
}
