#pragma once
// The program's icon in the desktop's notification area: it changes while
// something is unread, a click puts the program's windows away or brings
// them back, and its menu offers the same and the end of the program. Its
// state is TTrayStatus's; this only paints it and turns clicks into calls.
#include <QIcon>
#include <QList>
#include <QObject>
#include <QPointer>

#include <functional>
#include <memory>

#include "irc/windows/tray_status.h"

class QMenu;
class QSystemTrayIcon;
class QWidget;

class TTrayIcon : public QObject {
  Q_OBJECT
 public:
  explicit TTrayIcon(QObject* parent = nullptr);
  ~TTrayIcon() override;

  // The icon appears or goes ("Icona nell'area di notifica"); the windows
  // it put away come back when it goes.
  void SetEnabled(bool enabled);
  bool Enabled() const { return icon_ != nullptr; }
  void Unread(const TDesktopNotice& notice);
  void Seen();
  // The windows put away come back (a click on a notification).
  void ShowWindows();
  const TTrayStatus& Status() const { return status_; }

  // "Esci".
  std::function<void()> OnExit;

 private:
  void Toggle();
  void HideWindows();
  void Refresh();

  TTrayStatus status_;
  std::unique_ptr<QMenu> menu_;
  std::unique_ptr<QSystemTrayIcon> icon_;
  QIcon plain_, marked_;
  // What the click put away, to bring back exactly that.
  QList<QPointer<QWidget>> hidden_;
};
