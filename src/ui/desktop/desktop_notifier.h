#pragma once
// The desktop's notification service (org.freedesktop.Notifications on the
// session bus), reached through QtDBus. Every call is asynchronous: the
// interface thread never waits for the bus, and with no service on the bus
// (or no bus at all) a notice is simply not shown. Notices are paced (a
// burst becomes one gathered notice) and always go out as plain text with
// markup escaped: a service may read markup whatever it advertises.
#include <QObject>
#include <QString>
#include <QTimer>

#include <functional>
#include <map>

#include "text/desktop_notice.h"
#include "text/notice_pacer.h"

class TDesktopNotifier : public QObject {
  Q_OBJECT
 public:
  explicit TDesktopNotifier(QObject* parent = nullptr);
  // Shows the notice now or as part of a gathered one.
  void Show(const TDesktopNotice& notice);
  // A click on a shown notice: what it is about is brought up.
  std::function<void(const std::function<bool()>& bringUp)> OnClicked;

 private:
  void Send(const TDesktopNotice& notice);
  void FlushHeld();

 private Q_SLOTS:
  // The service's signals, heard for every program's notifications.
  void ActionInvoked(uint id, const QString& action);
  void NotificationClosed(uint id, uint reason);

 private:
  TNoticePacer pacer_;
  QTimer flushTimer_;
  // What a click on each shown notification brings up, by the service's
  // id; the oldest go first should the service never say they closed.
  std::map<uint, std::function<bool()>> shown_;
  static constexpr std::size_t kMostRemembered = 64;
};
