#include "platform/background_work.h"

#include <QCoreApplication>
#include <QMetaObject>

#include <mutex>
#include <system_error>
#include <thread>

namespace platform {
namespace {

// Whether finished work may still be handed to the loop. A worker can
// outlive the application object (a lookup still waiting on the network
// when the program closes), so the gate is closed as the application goes,
// and is never destroyed itself: the last worker may pass by it after the
// static objects are gone.
struct Gate {
  std::mutex mutex;
  bool open = true;
};

Gate& TheGate() {
  static Gate* gate = new Gate;
  return *gate;
}

void CloseGate() {
  Gate& gate = TheGate();
  std::lock_guard lock(gate.mutex);
  gate.open = false;
}

void WatchApplicationEnd() {
  static const bool watched = [] {
    qAddPostRoutine(CloseGate);
    return true;
  }();
  (void)watched;
}

void HandBack(std::function<void()>& done) {
  Gate& gate = TheGate();
  std::lock_guard lock(gate.mutex);
  QCoreApplication* app = QCoreApplication::instance();
  if (!gate.open || !app) return;
  // Posting an event is safe from any thread; the call runs on the thread
  // the application object lives on.
  QMetaObject::invokeMethod(app, std::move(done), Qt::QueuedConnection);
}

}  // namespace

bool RunInBackground(std::function<void()> work, std::function<void()> done) {
  WatchApplicationEnd();
  try {
    std::thread([work = std::move(work), done = std::move(done)]() mutable {
      work();
      HandBack(done);
    }).detach();
  } catch (const std::system_error&) {
    return false;
  }
  return true;
}

}  // namespace platform
