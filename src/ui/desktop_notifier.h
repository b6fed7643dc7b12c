#pragma once
// The desktop's notification service (org.freedesktop.Notifications on the
// session bus), reached through QtDBus. Every call is asynchronous: the
// interface thread never waits for the bus, and with no service on the bus
// (or no bus at all) a notice is simply not shown.
#include <QObject>
#include <QString>

#include <deque>
#include <functional>
#include <map>
#include <optional>

#include "text/desktop_notice.h"

class QDBusPendingCallWatcher;

class TDesktopNotifier : public QObject {
  Q_OBJECT
 public:
  explicit TDesktopNotifier(QObject* parent = nullptr);
  // Shows the notice; `clicked` runs when the user clicks it.
  void Show(const TDesktopNotice& notice, std::function<void()> clicked);

 private:
  struct TPending {
    QString summary;
    QString body;
    std::function<void()> clicked;
  };
  void AskCapabilities();
  void CapabilitiesAnswered(QDBusPendingCallWatcher* call);
  void Send(const TPending& notice);

 private Q_SLOTS:
  // The service's signals, heard for every program's notifications.
  void ActionInvoked(uint id, const QString& action);
  void NotificationClosed(uint id, uint reason);

 private:

  // Whether the service reads bodies as markup; unknown until it answered.
  std::optional<bool> bodyMarkup_;
  bool asking_ = false;
  // Notices that wait for the service's answer about markup.
  std::deque<TPending> waiting_;
  // What a click on each shown notification does, by the service's id; the
  // oldest go first should the service never say they closed.
  std::map<uint, std::function<void()>> shown_;
  static constexpr std::size_t kMostRemembered = 64;
  static constexpr std::size_t kMostWaiting = 16;
};
