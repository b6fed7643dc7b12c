/*
 * Wraps one precise QTimer whose timeouts call OnTimeout when set; it keeps firing at its interval
 * until Stop.
 */
#include "platform/platform_timer.h"

#include <QTimer>

namespace platform {

// Stopped and disconnected before deferred deletion, so no pending timeout reaches the owner's
// callback.
void PlatformTimer::LaterDeleter::operator()(QTimer* timer) const {
  timer->stop();
  QObject::disconnect(timer, nullptr, nullptr, nullptr);
  timer->deleteLater();
}

PlatformTimer::PlatformTimer() : timer_(new QTimer) {
  timer_->setTimerType(Qt::PreciseTimer);
  QObject::connect(timer_.get(), &QTimer::timeout, timer_.get(), [this] {
    if (OnTimeout) OnTimeout();
  });
}

PlatformTimer::~PlatformTimer() = default;

void PlatformTimer::Start(int intervalMs) { timer_->start(intervalMs); }
void PlatformTimer::Stop() { timer_->stop(); }
bool PlatformTimer::Running() const { return timer_->isActive(); }

}  // namespace platform
