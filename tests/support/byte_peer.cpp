/*
 * Plays a raw loopback TCP endpoint without blocking the test. Every wait goes through
 * RunLoopUntil or RunLoopUntilIdle, so the window under test keeps serving its own sockets
 * meanwhile. Listen and Accept take the server side and Connect the client side. After either,
 * Send writes, and Pump drains what the kernel holds into received_, from which Receive and
 * ReceiveFor hand bytes out. closed_ turns true once recv reports the other end's orderly close.
 */
#include "support/byte_peer.h"

#include <arpa/inet.h>
#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>

#include "platform/event_loop.h"

BytePeer::~BytePeer() {
  Close();
  if (listen_ >= 0) ::close(listen_);
}

int BytePeer::Listen() {
  listen_ = ::socket(AF_INET, SOCK_STREAM | SOCK_NONBLOCK | SOCK_CLOEXEC, 0);
  // Port 0 lets the kernel pick a free port, which getsockname reads back afterwards.
  sockaddr_in local{};
  local.sin_family = AF_INET;
  local.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  socklen_t len = sizeof local;
  if (::bind(listen_, reinterpret_cast<sockaddr*>(&local), len) != 0 || ::listen(listen_, 1) != 0 ||
      ::getsockname(listen_, reinterpret_cast<sockaddr*>(&local), &len) != 0)
    return 0;
  return ntohs(local.sin_port);
}

bool BytePeer::Accept(int timeoutMs) {
  return platform::RunLoopUntil(
      [&] {
        // The listening socket is non-blocking, so accept4 fails at once until a connection is
        // queued, and the loop retries it.
        fd_ = ::accept4(listen_, nullptr, nullptr, SOCK_NONBLOCK | SOCK_CLOEXEC);
        return fd_ >= 0;
      },
      timeoutMs);
}

bool BytePeer::Connect(int port) {
  fd_ = ::socket(AF_INET, SOCK_STREAM | SOCK_CLOEXEC, 0);
  sockaddr_in peer{};
  peer.sin_family = AF_INET;
  peer.sin_port = htons(static_cast<uint16_t>(port));
  peer.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // The window's listener answers from the event loop, but the kernel
  // completes a loopback connection on its own.
  if (::connect(fd_, reinterpret_cast<sockaddr*>(&peer), sizeof peer) != 0) {
    ::close(fd_);
    fd_ = -1;
    return false;
  }
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
  return true;
}

void BytePeer::Send(const std::string& bytes) {
  std::size_t done = 0;
  while (done < bytes.size()) {
    // EAGAIN means the send buffer is full: the loop runs briefly so the other end can read, then
    // the send retries. Any other failure ends Send silently.
    ssize_t n = ::send(fd_, bytes.data() + done, bytes.size() - done, MSG_NOSIGNAL);
    if (n > 0) done += static_cast<std::size_t>(n);
    else if (n < 0 && errno == EAGAIN) platform::RunLoopUntilIdle(10);
    else return;
  }
}

void BytePeer::Pump() {
  char buffer[65536];
  for (;;) {
    ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    if (n > 0) {
      received_.append(buffer, static_cast<std::size_t>(n));
      continue;
    }
    // recv answers 0 on an orderly close and -1 when nothing is waiting; either ends this pump.
    if (n == 0) closed_ = true;
    return;
  }
}

std::string BytePeer::Receive(std::size_t count, int timeoutMs) {
  platform::RunLoopUntil(
      [&] {
        Pump();
        return received_.size() >= count || closed_;
      },
      timeoutMs);
  // Bytes beyond count stay in received_ for the next call.
  std::string out = received_.substr(0, count);
  received_.erase(0, out.size());
  return out;
}

std::string BytePeer::ReceiveFor(int ms) {
  platform::RunLoopUntil(
      [&] {
        Pump();
        return false;
      },
      ms);
  std::string out;
  out.swap(received_);
  return out;
}

bool BytePeer::WaitForClose(int timeoutMs) {
  return platform::RunLoopUntil(
      [&] {
        Pump();
        return closed_;
      },
      timeoutMs);
}

void BytePeer::Reset() {
  if (fd_ < 0) return;
  // Linger on with a zero timeout makes close send a reset instead of an orderly end.
  const linger abort{1, 0};
  ::setsockopt(fd_, SOL_SOCKET, SO_LINGER, &abort, sizeof abort);
  Close();
}

void BytePeer::Close() {
  if (fd_ >= 0) ::close(fd_);
  fd_ = -1;
}
