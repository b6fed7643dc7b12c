// Murmel: checks that there is a screen, makes the application and reads
// the command line; the Qt desktop carries out the rest of the start-up, in
// the order the program depends on.
#include <QApplication>
#include <QCommandLineParser>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "ui/desktop/qt_desktop.h"
#include "ui/desktop/qt_translations.h"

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
  parser.addPositionalArgument(QStringLiteral("collegamenti"),
                               QStringLiteral("Collegamenti irc:// o ircs:// da aprire"),
                               QStringLiteral("[irc://server/canale...]"));
  parser.process(app);

  std::vector<std::string> links;
  for (const QString& argument : parser.positionalArguments()) links.push_back(argument.toStdString());
  return TQtDesktop::Start(app, parser.value(homeOption).toStdString(), links);
}
