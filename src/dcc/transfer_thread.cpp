#include "dcc/transfer_thread.h"

#include <fcntl.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/event_loop.h"

TTransferThread::TTransferThread(int socket, std::function<TTransferEnd(int socket)> work,
                                 std::function<void(TTransferEnd)> ended)
    : socket_(socket) {
  ::fcntl(socket_, F_SETFL, ::fcntl(socket_, F_GETFL) & ~O_NONBLOCK);
  std::weak_ptr<int> alive = alive_;
  thread_ = std::thread([socket, work = std::move(work), ended = std::move(ended), alive]() mutable {
    const TTransferEnd end = work(socket);
    platform::PostToLoop([alive, ended = std::move(ended), end] {
      if (!alive.expired()) ended(end);
    });
  });
}

TTransferThread::~TTransferThread() {
  // The graceful end: data already sent (the last acknowledgement) still
  // reaches the peer before the connection closes.
  ::shutdown(socket_, SHUT_RDWR);
  thread_.join();
  ::close(socket_);
}
