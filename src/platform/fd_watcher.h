#pragma once
// Readiness of one file descriptor on the UI thread's event loop.
#include <functional>
#include <memory>

class QSocketNotifier;

namespace platform {

class FdWatcher {
 public:
  explicit FdWatcher(int fd);
  ~FdWatcher();
  FdWatcher(const FdWatcher&) = delete;
  FdWatcher& operator=(const FdWatcher&) = delete;

  void SetReadEnabled(bool on);
  void SetWriteEnabled(bool on);
  bool ReadEnabled() const;
  bool WriteEnabled() const;

  std::function<void()> OnReadable;
  std::function<void()> OnWritable;

 private:
  // The notifiers may be dropped from inside their own signal (a socket closed
  // by its read handler), so they are released with deleteLater.
  struct LaterDeleter {
    void operator()(QSocketNotifier* notifier) const;
  };
  std::unique_ptr<QSocketNotifier, LaterDeleter> read_;
  std::unique_ptr<QSocketNotifier, LaterDeleter> write_;
};

}  // namespace platform
