/*
 * A loopback client that connects while blocking, then reads without blocking: Poll gathers
 * received bytes into CRLF-ended lines, and WaitFor runs the event loop and polls until one
 * matches. Poll answers PING itself so the server keeps the connection. Mark and UserHostOf use
 * the line count as a starting point, so only replies after a request are searched.
 */
#include "support/raw_client.h"

#include <fcntl.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "platform/event_loop.h"

RawClient::~RawClient() {
  if (fd_ >= 0) ::close(fd_);
}

bool RawClient::Connect(int port) {
  fd_ = ::socket(AF_INET, SOCK_STREAM, 0);
  sockaddr_in a{};
  a.sin_family = AF_INET;
  a.sin_port = htons(static_cast<uint16_t>(port));
  a.sin_addr.s_addr = htonl(INADDR_LOOPBACK);
  // On failure `fd_` stays open until the destructor closes it.
  if (::connect(fd_, reinterpret_cast<sockaddr*>(&a), sizeof a) != 0) return false;
  ::fcntl(fd_, F_SETFL, ::fcntl(fd_, F_GETFL) | O_NONBLOCK);
  return true;
}

bool RawClient::Register(const std::string& nick, int timeoutMs) {
  Send("NICK " + nick);
  Send("USER raw 0 * :Raw client");
  // WaitFor answers "" on timeout, so this is false when no 001 welcome came.
  return !WaitFor(" 001 ", timeoutMs).empty();
}

void RawClient::Send(const std::string& line) {
  std::string data = line + "\r\n";
  ::send(fd_, data.data(), data.size(), MSG_NOSIGNAL);
}

void RawClient::Poll() {
  char buffer[8192];
  for (;;) {
    ssize_t n = ::recv(fd_, buffer, sizeof buffer, 0);
    // Reads until would-block or close, either of which ends the loop.
    if (n <= 0) break;
    pending_.append(buffer, static_cast<std::size_t>(n));
  }
  // Only CRLF ends a line; an unfinished tail waits in `pending_` for the next Poll.
  for (std::size_t end; (end = pending_.find("\r\n")) != std::string::npos;) {
    std::string line = pending_.substr(0, end);
    pending_.erase(0, end + 2);
    // "PING :x" is answered "PONG :x", and the PING is still stored.
    if (line.rfind("PING", 0) == 0) Send("PONG" + line.substr(4));
    lines_.push_back(std::move(line));
  }
}

bool RawClient::Saw(const std::string& text) const {
  for (const std::string& line : lines_)
    if (line.find(text) != std::string::npos) return true;
  return false;
}

std::string RawClient::WaitFor(const std::string& text, int timeoutMs, std::size_t from) {
  std::string found;
  platform::RunLoopUntil(
      [&] {
        Poll();
        // Scanned from `from` on each pass; the first match is answered.
        for (std::size_t i = from; i < lines_.size(); ++i)
          if (lines_[i].find(text) != std::string::npos) {
            found = lines_[i];
            return true;
          }
        return false;
      },
      timeoutMs);
  return found;
}

std::size_t Mark(RawClient& client) {
  client.Poll();
  return client.Lines().size();
}

std::string UserHostOf(RawClient& asker, const std::string& nick) {
  const std::size_t from = Mark(asker);
  asker.Send("USERHOST " + nick);
  const std::string reply = asker.WaitFor(" 302 ", 10000, from);
  // Example: ":srv 302 me :bob=+u@h" gives "u@h" once the '+' is removed.
  const std::size_t eq = reply.find('=');
  // No reply within 10 s gives "" from WaitFor, which has no '='.
  if (eq == std::string::npos) return "";
  std::string userHost = reply.substr(eq + 1);
  if (!userHost.empty() && (userHost[0] == '+' || userHost[0] == '-')) userHost.erase(0, 1);
  return userHost;
}
