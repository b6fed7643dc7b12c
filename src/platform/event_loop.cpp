/*
 * Wraps Qt's loop: queued calls go to the application object, and one idle hook is attached to the
 * current thread's dispatcher, running each time it is about to block.
 */
#include "platform/event_loop.h"

#include <QAbstractEventDispatcher>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QMetaObject>
#include <QObject>
#include <QThread>
#include <QTimer>

namespace platform {
namespace {

std::function<void()>& IdleHook() {
  static std::function<void()> hook;
  return hook;
}

QMetaObject::Connection& IdleConnection() {
  static QMetaObject::Connection connection;
  return connection;
}

bool& InIdleHook() {
  static bool busy = false;
  return busy;
}

// The flag keeps the hook from running inside itself when it pumps the loop; the copy keeps the
// running function alive if it calls SetIdleHook.
void RunIdleHook() {
  if (InIdleHook() || !IdleHook()) return;
  InIdleHook() = true;
  auto hook = IdleHook();  // a copy: the hook may replace itself
  hook();
  InIdleHook() = false;
}

}  // namespace

void PostToLoop(std::function<void()> call) {
  QMetaObject::invokeMethod(QCoreApplication::instance(), std::move(call), Qt::QueuedConnection);
}

void SetIdleHook(std::function<void()> hook) {
  IdleHook() = std::move(hook);
  // Once connected, later calls only swap the function; an empty one makes RunIdleHook return at
  // once.
  if (IdleConnection()) return;
  auto* dispatcher = QAbstractEventDispatcher::instance(QThread::currentThread());
  if (!dispatcher) return;
  IdleConnection() = QObject::connect(dispatcher, &QAbstractEventDispatcher::aboutToBlock,
                                      dispatcher, [] { RunIdleHook(); });
}

void WakeForIdle() {
  PostToLoop([] {});
}

bool RunLoopUntil(const std::function<bool()>& done, int timeoutMs) {
  QElapsedTimer clock;
  clock.start();
  while (!done()) {
    if (clock.elapsed() >= timeoutMs) return false;
    // Each round handles events for at most 20 ms before the timeout is checked again.
    QCoreApplication::processEvents(QEventLoop::AllEvents | QEventLoop::WaitForMoreEvents, 20);
  }
  return true;
}

void RunLoopUntilIdle(int maxMs) {
  // This form of processEvents goes round while a round handled something
  // and the time lasts.
  QCoreApplication::processEvents(QEventLoop::AllEvents, maxMs);
}

}  // namespace platform
