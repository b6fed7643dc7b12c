#pragma once
// A transfer's own thread. Its socket work blocks, as the simplest
// implementation of the protocol does, so that a transfer runs as fast as
// the connection allows however busy the windows are; the window reads the
// counts and hears how it ended on the UI thread.
#include <functional>
#include <memory>
#include <thread>

#include "dcc/transfer_loops.h"

class TTransferThread {
 public:
  // Takes over the connected socket. `work` runs on the new thread; `ended`
  // runs on the UI thread afterwards, unless the thread was stopped first.
  TTransferThread(int socket, std::function<TTransferEnd(int socket)> work, std::function<void(TTransferEnd)> ended);
  // Stops the work (the socket is shut down, which ends any wait on it),
  // waits for the thread, and closes the socket.
  ~TTransferThread();
  TTransferThread(const TTransferThread&) = delete;
  TTransferThread& operator=(const TTransferThread&) = delete;

 private:
  int socket_;
  std::shared_ptr<int> alive_ = std::make_shared<int>(0);
  std::thread thread_;
};
