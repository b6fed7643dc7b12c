#pragma once
// A periodic timer of the UI thread's event loop.
#include <functional>
#include <memory>

class QTimer;

namespace platform {

class PlatformTimer {
 public:
  PlatformTimer();
  ~PlatformTimer();
  PlatformTimer(const PlatformTimer&) = delete;
  PlatformTimer& operator=(const PlatformTimer&) = delete;

  void Start(int intervalMs);
  void Stop();
  bool Running() const;

  std::function<void()> OnTimeout;

 private:
  struct LaterDeleter {
    void operator()(QTimer* timer) const;
  };
  std::unique_ptr<QTimer, LaterDeleter> timer_;
};

}  // namespace platform
