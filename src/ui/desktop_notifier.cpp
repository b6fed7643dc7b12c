#include "ui/desktop_notifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

#include "ui/qt_text.h"

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

QDBusMessage Call(const QString& method) { return QDBusMessage::createMethodCall(kService, kPath, kInterface, method); }

}  // namespace

TDesktopNotifier::TDesktopNotifier(QObject* parent) : QObject(parent) {
  QDBusConnection bus = QDBusConnection::sessionBus();
  if (!bus.isConnected()) return;
  // From any sender on the service's path: naming the service would make
  // QtDBus look up its owner with a call that waits for the bus.
  bus.connect(QString(), kPath, kInterface, QStringLiteral("ActionInvoked"), this,
              SLOT(ActionInvoked(uint, QString)));
  bus.connect(QString(), kPath, kInterface, QStringLiteral("NotificationClosed"), this,
              SLOT(NotificationClosed(uint, uint)));
}

void TDesktopNotifier::Show(const TDesktopNotice& notice, std::function<void()> clicked) {
  if (!QDBusConnection::sessionBus().isConnected()) return;
  TPending pending{ToQString(notice.summary), ToQString(notice.body), std::move(clicked)};
  if (bodyMarkup_) return Send(pending);
  // A burst while the service is silent keeps only the latest few.
  if (waiting_.size() >= kMostWaiting) waiting_.pop_front();
  waiting_.push_back(std::move(pending));
  AskCapabilities();
}

void TDesktopNotifier::AskCapabilities() {
  if (asking_) return;
  asking_ = true;
  auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(Call("GetCapabilities")), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this, &TDesktopNotifier::CapabilitiesAnswered);
}

void TDesktopNotifier::CapabilitiesAnswered(QDBusPendingCallWatcher* call) {
  call->deleteLater();
  asking_ = false;
  QDBusPendingReply<QStringList> reply = *call;
  if (reply.isError()) {
    // No service on the bus: nothing to show now; the next notice asks
    // again, in case one has started since.
    waiting_.clear();
    return;
  }
  bodyMarkup_ = reply.value().contains(QStringLiteral("body-markup"));
  while (!waiting_.empty()) {
    Send(waiting_.front());
    waiting_.pop_front();
  }
}

void TDesktopNotifier::Send(const TPending& notice) {
  // The body is plain text; a service that reads markup must not find any.
  const QString body = *bodyMarkup_ ? ToQString(EscapeNoticeMarkup(FromQString(notice.body))) : notice.body;
  QVariantMap hints;
  hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("murmel"));
  hints.insert(QStringLiteral("category"), QStringLiteral("im.received"));
  QDBusMessage message = Call(QStringLiteral("Notify"));
  message << QStringLiteral("Murmel") << uint(0) << QStringLiteral("murmel") << notice.summary << body
          << QStringList{QStringLiteral("default"), QStringLiteral("Apri")} << hints << int(-1);
  auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(message), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, clicked = notice.clicked](QDBusPendingCallWatcher* call) {
            call->deleteLater();
            QDBusPendingReply<uint> reply = *call;
            if (reply.isError()) {
              // The service went away: ask again before the next notice.
              bodyMarkup_.reset();
              return;
            }
            if (shown_.size() >= kMostRemembered) shown_.erase(shown_.begin());
            shown_[reply.value()] = clicked;
          });
}

void TDesktopNotifier::ActionInvoked(uint id, const QString& action) {
  const auto found = shown_.find(id);
  if (found == shown_.end() || action != QStringLiteral("default")) return;
  // Copied: what it runs may show another notice.
  const std::function<void()> clicked = found->second;
  if (clicked) clicked();
}

void TDesktopNotifier::NotificationClosed(uint id, uint) { shown_.erase(id); }
