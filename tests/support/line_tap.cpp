/*
 * Relays bytes between one accepted loopback client and a connection it opens to the server, and
 * records the lines that client sends. Start binds a listener to a port the kernel picks and
 * watches it; Accept takes the first connection, stops watching the listener, connects to
 * `serverPort_`, and wires both sockets so each read from one side is queued in the other side's
 * `out` and flushed. Bytes from the client are also split at '\n' into `sent_`, and an unfinished
 * line waits in `partial_`. End of stream or a hard error on either side closes all three sockets.
 */
#include "support/line_tap.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include <cerrno>
#include <string_view>


namespace {

// Port 0 lets the kernel choose a free port, as Start does.
sockaddr_in Loopback(int port) {
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  return a;
}

// The current flags are read and OR'd, so any status flags already set stay.
void MakeNonBlocking(int fd) { ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) | O_NONBLOCK); }

}  // namespace

LineTap::~LineTap() {
  CloseAll();
  // Freed here, after CloseAll has stopped each watcher and closed its descriptor.
  for (Side* side : {&client_, &server_, &listener_}) side->watcher.reset();
}

bool LineTap::Start(int serverPort) {
  serverPort_ = serverPort;
  listener_.fd = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a = Loopback(0);
  socklen_t len = sizeof a;
  // On failure the socket stays open until the destructor's CloseAll; getsockname writes the
  // chosen port back into `a`.
  if (listener_.fd < 0 || ::bind(listener_.fd, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0 ||
      ::listen(listener_.fd, 1) != 0 || ::getsockname(listener_.fd, reinterpret_cast<sockaddr*>(&a), &len) != 0)
    return false;
  port_ = ntohs(a.sin_port);
  MakeNonBlocking(listener_.fd);
  listener_.watcher = std::make_unique<platform::FdWatcher>(listener_.fd);
  listener_.watcher->OnReadable = [this] { Accept(); };
  listener_.watcher->SetReadEnabled(true);
  return true;
}

void LineTap::Accept() {
  const int fd = ::accept(listener_.fd, nullptr, nullptr);
  if (fd < 0) return;
  // The listener stays open but unwatched, so any later connection is never accepted.
  listener_.watcher->SetReadEnabled(false);  // one client only
  client_.fd = fd;
  server_.fd = ::socket(AF_INET, SOCK_STREAM, 0);
  const sockaddr_in a = Loopback(serverPort_);
  // The connect blocks, since the socket is made non-blocking only below; on failure all three
  // sockets are closed.
  if (::connect(server_.fd, reinterpret_cast<const sockaddr*>(&a), sizeof a) != 0) {
    CloseAll();
    return;
  }
  for (Side* side : {&client_, &server_}) {
    MakeNonBlocking(side->fd);
    side->watcher = std::make_unique<platform::FdWatcher>(side->fd);
    // When a socket can take more, the bytes left in that side's `out` are sent.
    side->watcher->OnWritable = [this, side] { Flush(*side); };
  }
  // Only the client direction passes true, so only the client's bytes reach `sent_`.
  client_.watcher->OnReadable = [this] { Read(client_, server_, true); };
  server_.watcher->OnReadable = [this] { Read(server_, client_, false); };
  client_.watcher->SetReadEnabled(true);
  server_.watcher->SetReadEnabled(true);
}

void LineTap::Read(Side& from, Side& to, bool fromClient) {
  char buffer[8192];
  const ssize_t n = ::recv(from.fd, buffer, sizeof buffer, 0);
  // 0 means the peer closed; EAGAIN, EWOULDBLOCK and EINTR are passing conditions and just return
  // below.
  if (n == 0 || (n < 0 && errno != EAGAIN && errno != EWOULDBLOCK && errno != EINTR)) {
    CloseAll();
    return;
  }
  if (n < 0) return;
  const std::string_view bytes(buffer, static_cast<std::size_t>(n));
  if (fromClient) {
    partial_.append(bytes);
    // Example: `partial_` "NICK a\r\nUSER" gives `sent_` "NICK a" and keeps "USER" for the next
    // read.
    for (std::size_t end; (end = partial_.find('\n')) != std::string::npos;) {
      std::string line = partial_.substr(0, end);
      if (!line.empty() && line.back() == '\r') line.pop_back();
      sent_.push_back(std::move(line));
      partial_.erase(0, end + 1);
    }
  }
  // Bytes are forwarded unchanged and after anything still waiting, so their order is kept.
  to.out.append(bytes);
  Flush(to);
}

void LineTap::Flush(Side& side) {
  while (!side.out.empty()) {
    const ssize_t n = ::send(side.fd, side.out.data(), side.out.size(), MSG_NOSIGNAL);
    // 0 or less, including would-block, leaves the rest in `out` for the writable event.
    if (n <= 0) break;
    side.out.erase(0, static_cast<std::size_t>(n));
  }
  // Write watching is on only while bytes wait, so OnWritable does not fire on an idle socket.
  if (side.watcher) side.watcher->SetWriteEnabled(!side.out.empty());
}

// Called from the watchers' own handlers too, so the watchers are only
// stopped here; they go with the tap.
void LineTap::CloseAll() {
  for (Side* side : {&client_, &server_, &listener_}) {
    if (side->watcher) {
      side->watcher->SetReadEnabled(false);
      side->watcher->SetWriteEnabled(false);
    }
    if (side->fd >= 0) ::close(side->fd);
    // Resetting to -1 means a later CloseAll, such as the destructor's after an error, closes
    // nothing twice.
    side->fd = -1;
    side->out.clear();
  }
}
