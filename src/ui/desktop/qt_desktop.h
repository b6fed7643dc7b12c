#pragma once
// The Qt desktop: everything the engine asks of the screen, made of the Qt
// windows and dialogs, installed as the engine's desktop for its lifetime.
// It owns the main bar, its behaviour and the server windows of the links,
// and runs the program from the first idle turn to the last window.
#include <QList>

#include <map>
#include <memory>
#include <string>
#include <vector>

#include "dcc/dcc_negotiation.h"
#include "dialogs/server_links_form.h"
#include "irc/desktop_port/desktop_port.h"
#include "irc/windows/main_form.h"
#include "ui/windows/main_window_view.h"
#include "ui/dcc/qt_dcc_dialogs.h"
#include "ui/dcc/qt_dcc_window_factory.h"
#include "ui/dialogs/qt_dialogs.h"
#include "ui/desktop/qt_ui_services.h"
#include "ui/windows/qt_window_factory.h"
#include "ui/desktop/desktop_notifier.h"
#include "ui/desktop/tray_icon.h"
#include "web/version_check.h"

class QApplication;
class QWidget;
class TServerWindowView;

class TQtDesktop final : public TDesktopPort, private TMainWindowPort {
 public:
  // The program from its home folder on (`home` as given on the command
  // line, empty for the default): the settings and the users, then the
  // desktop, run until the user ends it. The program's exit code.
  // `arguments` are what the command line gave besides the options (the
  // irc:// links a browser hands over); a program already running for the
  // same home takes them instead, and this start ends at once.
  static int Start(QApplication& app, const std::string& home, const std::vector<std::string>& arguments = {});

  // The settings and the users must be loaded: the main bar reads them as
  // it is made.
  explicit TQtDesktop(QApplication& app);
  ~TQtDesktop() override;
  TQtDesktop(const TQtDesktop&) = delete;
  TQtDesktop& operator=(const TQtDesktop&) = delete;

  // Shows the main bar and runs the program until it ends; what is left is
  // closed and the users are saved. The program's exit code.
  int Run();

  TMainWindowPort& MainWindow() override { return *this; }
  TDialogsPort& Dialogs() override { return dialogs_; }
  TUIServices& Services() override { return services_; }
  TWindowFactory& Windows() override { return windows_; }
  TDccWindowFactory& DccWindows() override { return dccWindows_; }
  TDccDialogs& DccDialogs() override { return dccDialogs_; }

 private:
  // The engine's desktop from before the main bar is made until after
  // everything that asks for it is gone.
  struct TInstallation {
    explicit TInstallation(TDesktopPort& desktop);
    ~TInstallation();
  };

  void FlashChanged(bool flashing) override;
  void Cascade() override;
  void Tile(bool vertically) override;
  // Minimised windows go to the taskbar here: there are no icons on the
  // desktop to line up.
  void ArrangeIcons() override {}
  void Exit() override;
  void Minimize() override;
  void WebSearch() override;
  void LinkCreated(TIRCServerLink& link) override;
  void LinkClosing(TIRCServerLink& link) override;
  void ShowServerWindow(TIRCServerLink& link) override;

  // Every top-level window of the links: server windows, then conversations.
  QList<QWidget*> IrcWindows() const;
  // News while the program is in the background, and a click on it.
  void Notify(const TDesktopNotice& notice);
  // The arguments of a start, this one's (before the main bar shows) or a
  // later one's: links open, and a later start brings the program up.
  void OpenArguments(const std::vector<std::string>& arguments, bool atStart);
  // Un-minimised, shown, raised and active.
  void BringUpMainBar();
  void NoticeClicked(const std::function<bool()>& bringUp);

  QApplication& app_;
  TQtUIServices services_;
  TQtWindowFactory windows_;
  TQtDccWindowFactory dccWindows_;
  TQtDccDialogs dccDialogs_;
  TInstallation installation_;
  TDccNegotiation dcc_;
  TMainForm mainForm_;
  TMainWindowView mainView_;
  // Kept for the whole run: the favourites, the connection dialog and the
  // channel list read the table it edits.
  TServerLinksForm serverLinks_;
  TQtDialogs dialogs_;
  std::map<TIRCServerLink*, std::unique_ptr<TServerWindowView>> views_;
  // The provider's settings file, three minutes after start and whenever
  // asked; it may rename the second web link.
  TVersionCheck versionCheck_;
  TDesktopNotifier notifier_;
  TTrayIcon tray_;
};
