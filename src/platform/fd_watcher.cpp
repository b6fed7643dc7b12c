/*
 * Two notifiers on one descriptor start disabled and forward activation to OnReadable or
 * OnWritable when set; the caller turns each direction on as needed.
 */
#include "platform/fd_watcher.h"

#include <QSocketNotifier>

namespace platform {

// Disabled and disconnected first, so no signal reaches the gone watcher's callbacks while
// deletion waits.
void FdWatcher::LaterDeleter::operator()(QSocketNotifier* notifier) const {
  notifier->setEnabled(false);
  QObject::disconnect(notifier, nullptr, nullptr, nullptr);
  notifier->deleteLater();
}

FdWatcher::FdWatcher(int fd)
    : read_(new QSocketNotifier(fd, QSocketNotifier::Read)),
      write_(new QSocketNotifier(fd, QSocketNotifier::Write)) {
  read_->setEnabled(false);
  write_->setEnabled(false);
  QObject::connect(read_.get(), &QSocketNotifier::activated, read_.get(), [this] {
    if (OnReadable) OnReadable();
  });
  QObject::connect(write_.get(), &QSocketNotifier::activated, write_.get(), [this] {
    if (OnWritable) OnWritable();
  });
}

FdWatcher::~FdWatcher() = default;

void FdWatcher::SetReadEnabled(bool on) { read_->setEnabled(on); }
void FdWatcher::SetWriteEnabled(bool on) { write_->setEnabled(on); }
bool FdWatcher::ReadEnabled() const { return read_->isEnabled(); }
bool FdWatcher::WriteEnabled() const { return write_->isEnabled(); }

}  // namespace platform
