#include "ui/desktop/qt_desktop.h"

#include <QAction>
#include <QApplication>
#include <QDesktopServices>
#include <QLineEdit>
#include <QMessageBox>
#include <QUrl>

#include "config/global_data.h"
#include "config/home.h"
#include "config/user_database.h"
#include "dcc/conference_component.h"
#include "dcc/dcc_window.h"
#include "irc/desktop_port/installed_desktop.h"
#include "irc/protocol/server_link.h"
#include "irc/windows/server_form.h"
#include "platform/event_loop.h"
#include "text/spelling.h"
#include "ui/windows/chat_window_view.h"
#include "ui/windows/irc_edit.h"
#include "ui/desktop/qt_text.h"
#include "ui/windows/server_window_view.h"
#include "ui/desktop/single_instance.h"
#include "ui/windows/window_placement.h"
#include "web/search_address.h"

int TQtDesktop::Start(QApplication& app, const std::string& home, const std::vector<std::string>& arguments) {
  SetHomeFolder(ChooseHomeFolder(home));
  // A second program on the same settings would write over the first's.
  TSingleInstance instance(HomeFolder());
  if (instance.HandOver(arguments)) return 0;
  instance.Listen();
  InstallFactoryFiles(FactoryFolder(QCoreApplication::applicationDirPath().toStdString()));
  RecreateGlobalData();
  // Before any window: the engine asks it about everybody who joins.
  LoadUsersList();
  TQtDesktop desktop(app);
  desktop.OpenArguments(arguments, true);
  instance.OnArguments = [&desktop](const std::vector<std::string>& later) { desktop.OpenArguments(later, false); };
  const int rc = desktop.Run();
  instance.OnArguments = nullptr;
  return rc;
}

void TQtDesktop::OpenArguments(const std::vector<std::string>& arguments, bool atStart) {
  if (atStart) return mainForm_.OpenAtStart(arguments);
  mainForm_.OpenArguments(arguments);
  tray_.ShowWindows();
  // The window of what the link opened comes up when the server answers;
  // until then the main bar does.
  BringUpMainBar();
}

void TQtDesktop::BringUpMainBar() {
  if (mainView_.isMinimized()) mainView_.setWindowState(mainView_.windowState() & ~Qt::WindowMinimized);
  mainView_.show();
  mainView_.raise();
  mainView_.activateWindow();
}

TQtDesktop::TInstallation::TInstallation(TDesktopPort& desktop) { SetDesktopPort(&desktop); }
TQtDesktop::TInstallation::~TInstallation() { SetDesktopPort(nullptr); }

TQtDesktop::TQtDesktop(QApplication& app)
    : app_(app),
      installation_(*this),
      dcc_(dccDialogs_, [] { return std::make_unique<TDesktopCallComponent>(); }),
      mainForm_(*this),
      mainView_(mainForm_),
      dialogs_(mainForm_, mainView_, serverLinks_),
      versionCheck_(TVersionCheck::TDesk{
          [this](const std::string& question) {
            return QMessageBox::question(&mainView_, QStringLiteral("Murmel"), ToQString(question),
                                         QMessageBox::Yes | QMessageBox::No) != QMessageBox::No;
          },
          [](const std::string& address) { QDesktopServices::openUrl(QUrl(ToQString(address))); }}) {
  versionCheck_.OnSettingsRefreshed = [this] {
    const std::string name = GlobalData().Read(settings::WebGoTo2Name);
    if (!name.empty()) mainView_.Action(TMainItem::HELP_GoToWeb2)->setText(ToQString(name));
  };
  // "Aggiorna..." of the main bar and the check after the message of the day.
  services_.OnCheckForNewVersion = [this] { versionCheck_.Start(); };
  versionCheck_.ArmTimer();
  // The dictionary starts loading now, off this thread, so that it is
  // usually there by the time the first window takes text.
  Spelling().ApplySettings();
  QObject::connect(&app_, &QGuiApplication::applicationStateChanged, &mainView_, [this](Qt::ApplicationState state) {
    mainForm_.ApplicationActivated(state == Qt::ApplicationActive);
    // The user is back: what was unread is in front of them.
    if (state == Qt::ApplicationActive) tray_.Seen();
  });
  services_.OnNotify = [this](const TDesktopNotice& notice) { Notify(notice); };
  notifier_.OnClicked = [this](const std::function<bool()>& bringUp) { NoticeClicked(bringUp); };
  tray_.OnExit = [this] { mainForm_.Exit(); };
  dialogs_.OnPreferencesApplied = [this] { tray_.SetEnabled(GlobalData().Read(settings::TrayIcon)); };
}

TQtDesktop::~TQtDesktop() {
  // The tray and the notifier go before the links do: whatever a link still
  // says on its way out is told to nobody.
  services_.OnNotify = nullptr;
}

int TQtDesktop::Run() {
  platform::SetIdleHook([this] {
    mainForm_.IdleTurn();
    mainView_.RefreshButtons();
  });
  mainView_.show();
  mainForm_.Shown();
  tray_.SetEnabled(GlobalData().Read(settings::TrayIcon));
  // A program started behind another window is not active, and may never
  // be told so by a change.
  mainForm_.ApplicationActivated(QGuiApplication::applicationState() == Qt::ApplicationActive);
  platform::WakeForIdle();
  const int rc = app_.exec();
  platform::SetIdleHook(nullptr);
  CloseAllDccWindows();
  views_.clear();
  // A failure to write is not shown: the program is going away.
  SaveUsersList();
  return rc;
}

QList<QWidget*> TQtDesktop::IrcWindows() const {
  QList<QWidget*> all;
  for (const auto& link : mainForm_.Links())
    if (auto it = views_.find(link.get()); it != views_.end() && !it->second->isHidden()) all.append(it->second.get());
  all.append(ConversationWindows());
  return all;
}

// --- Notifications -----------------------------------------------------------

void TQtDesktop::Notify(const TDesktopNotice& notice) {
  // Checked again here: the state may have changed since the engine read it.
  if (QGuiApplication::applicationState() == Qt::ApplicationActive) return;
  if (tray_.Enabled()) tray_.Unread(notice);
  if (notice.popup) notifier_.Show(notice);
}

void TQtDesktop::NoticeClicked(const std::function<bool()>& bringUp) {
  tray_.ShowWindows();
  // A notice about nothing with a window of its own (a finished transfer),
  // or whose window has gone: the main bar comes up.
  if (!bringUp || !bringUp()) BringUpMainBar();
}

// --- The main window ---------------------------------------------------------

void TQtDesktop::FlashChanged(bool flashing) {
  if (flashing) QApplication::alert(&mainView_, 0);
}

void TQtDesktop::Cascade() { CascadeWindows(IrcWindows()); }

void TQtDesktop::Tile(bool vertically) { TileWindows(IrcWindows(), vertically); }

void TQtDesktop::Exit() {
  mainForm_.CloseAll();
  // Not quit(): that would first offer every window a close, and a channel
  // window would part, a server window would only minimise.
  QCoreApplication::exit(0);
}

void TQtDesktop::Minimize() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w->isVisible() && w->isWindow() && !w->inherits("QMenu")) w->showMinimized();
}

void TQtDesktop::WebSearch() {
  const std::string format = GlobalData().Read(settings::WebSearch);
  const std::string text = FromQString(mainView_.SearchField()->text().trimmed());
  const std::string address = SearchAddress(format, text);
  if (!address.empty()) {
    QDesktopServices::openUrl(QUrl(ToQString(address)));
    return;
  }
  // "CERCA" never does nothing in silence.
  const char* why = text.empty() ? "Scrivere nel campo il testo da cercare."
                                 : "Nessuna pagina di ricerca: si imposta nel file Orb.dll, sezione [Web], chiave Search.";
  QMessageBox::information(&mainView_, QStringLiteral("Murmel"), ToQString(why));
}

void TQtDesktop::LinkCreated(TIRCServerLink& link) {
  auto view = std::make_unique<TServerWindowView>(link);
  view->show();
  views_[&link] = std::move(view);
}

void TQtDesktop::ShowServerWindow(TIRCServerLink& link) {
  const auto found = views_.find(&link);
  if (found == views_.end()) return;
  TServerWindowView& view = *found->second;
  if (view.isMinimized()) view.showNormal();
  view.raise();
  view.activateWindow();
  view.Input()->setFocus(Qt::OtherFocusReason);
}

// A link that quits takes its server window along.
void TQtDesktop::LinkClosing(TIRCServerLink& link) { views_.erase(&link); }
