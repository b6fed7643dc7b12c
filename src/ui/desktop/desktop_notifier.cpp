/*
 * Sends desktop notices to the notification service over the session bus without blocking. Show
 * passes each notice to the pacer, which returns one to send now or holds it; a single-shot timer
 * later flushes what is held as a gathered notice. Send makes an asynchronous Notify call, and the
 * id it returns is kept with the notice's bringUp. The service's ActionInvoked signal finds that
 * bringUp and hands it to OnClicked, and NotificationClosed forgets the id.
 */
#include "ui/desktop/desktop_notifier.h"

#include <QDBusConnection>
#include <QDBusMessage>
#include <QDBusPendingCallWatcher>
#include <QDBusPendingReply>
#include <QStringList>
#include <QVariantMap>

#include <algorithm>

#include "platform/clock.h"
#include "ui/desktop/qt_text.h"

namespace {

const QString kService = QStringLiteral("org.freedesktop.Notifications");
const QString kPath = QStringLiteral("/org/freedesktop/Notifications");
const QString kInterface = QStringLiteral("org.freedesktop.Notifications");

QDBusMessage Call(const QString& method) { return QDBusMessage::createMethodCall(kService, kPath, kInterface, method); }

}  // namespace

TDesktopNotifier::TDesktopNotifier(QObject* parent) : QObject(parent) {
  flushTimer_.setSingleShot(true);
  connect(&flushTimer_, &QTimer::timeout, this, &TDesktopNotifier::FlushHeld);
  QDBusConnection bus = QDBusConnection::sessionBus();
  // With no session bus, no signals are connected and Show returns at once.
  if (!bus.isConnected()) return;
  // From any sender on the service's path: naming the service would make
  // QtDBus look up its owner with a call that waits for the bus.
  bus.connect(QString(), kPath, kInterface, QStringLiteral("ActionInvoked"), this,
              SLOT(ActionInvoked(uint, QString)));
  bus.connect(QString(), kPath, kInterface, QStringLiteral("NotificationClosed"), this,
              SLOT(NotificationClosed(uint, uint)));
}

void TDesktopNotifier::Show(const TDesktopNotice& notice) {
  if (!QDBusConnection::sessionBus().isConnected()) return;
  const std::int64_t now = platform::TickMs();
  if (auto shown = pacer_.Offer(notice, now)) return Send(*shown);
  // A running timer is left alone, so a burst does not push the flush later; an overdue flush
  // starts at 0 ms, for example NextFlushMs 1200 at now 1500.
  if (!flushTimer_.isActive())
    flushTimer_.start(static_cast<int>(std::max<std::int64_t>(pacer_.NextFlushMs() - now, 0)));
}

void TDesktopNotifier::FlushHeld() {
  const std::int64_t now = platform::TickMs();
  if (auto gathered = pacer_.Flush(now)) Send(*gathered);
  // The timer is armed again, at least 1 ms away, while the pacer still holds notices.
  if (pacer_.Held() > 0) flushTimer_.start(static_cast<int>(std::max<std::int64_t>(pacer_.NextFlushMs() - now, 1)));
}

void TDesktopNotifier::Send(const TDesktopNotice& notice) {
  // Plain text, escaped whatever the service says of markup: some render
  // it without advertising "body-markup", and a nick is no place for tags.
  const QString summary = ToQString(EscapeNoticeMarkup(notice.summary));
  const QString body = ToQString(EscapeNoticeMarkup(notice.body));
  QVariantMap hints;
  hints.insert(QStringLiteral("desktop-entry"), QStringLiteral("murmel"));
  hints.insert(QStringLiteral("category"), QStringLiteral("im.received"));
  QDBusMessage message = Call(QStringLiteral("Notify"));
  // Notify's arguments in order: application name, replaces id 0 for a new notice, icon, summary,
  // body, an action key and label pair, hints, and timeout -1 for the service's default.
  message << QStringLiteral("Murmel") << uint(0) << QStringLiteral("murmel") << summary << body
          << QStringList{QStringLiteral("default"), QStringLiteral("Apri")} << hints << int(-1);
  auto* watcher = new QDBusPendingCallWatcher(QDBusConnection::sessionBus().asyncCall(message), this);
  connect(watcher, &QDBusPendingCallWatcher::finished, this,
          [this, bringUp = notice.bringUp](QDBusPendingCallWatcher* call) {
            // The watcher is deleted later, because it is still emitting this signal.
            call->deleteLater();
            QDBusPendingReply<uint> reply = *call;
            if (reply.isError()) return;  // no service on the bus: nothing shown
            // At 64 remembered ids, the lowest id is dropped first.
            if (shown_.size() >= kMostRemembered) shown_.erase(shown_.begin());
            shown_[reply.value()] = bringUp;
          });
}

void TDesktopNotifier::ActionInvoked(uint id, const QString& action) {
  const auto found = shown_.find(id);
  // Ids from other programs' notices, and any action but the default one, are ignored.
  if (found == shown_.end() || action != QStringLiteral("default")) return;
  // Copied: what it runs may show another notice.
  const std::function<bool()> bringUp = found->second;
  if (OnClicked) OnClicked(bringUp);
}

// The reason for closing is not used.
void TDesktopNotifier::NotificationClosed(uint id, uint) { shown_.erase(id); }
