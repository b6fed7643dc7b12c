/*
 * Runs a scripted IRC server on a TSockets listener in the test process. Its callbacks accept the
 * client, split its input into CRLF-ended lines, and mark it gone on close or error. Tests wait on
 * those lines by running the event loop. RegisterLink drives a link through registration against
 * it.
 */
#include "support/fake_irc_server.h"

#include "irc/protocol/server_link.h"
#include "platform/event_loop.h"
#include "support/test_app.h"

FakeIrcServer::FakeIrcServer() {
  EnsureQtApp();
  listener_.ListenOnFreePort();
  listener_.OnSessionAvailable = [](TSockets& s, int) { s.Accept(); };
  listener_.OnDataAvailable = [this](TSockets& s, int) {
    pending_ += s.ReadChunk();
    // A partial line stays in pending_ until its CRLF comes in a later chunk; the CRLF itself is
    // dropped.
    for (std::size_t end; (end = pending_.find("\r\n")) != std::string::npos;) {
      lines_.push_back(pending_.substr(0, end));
      pending_.erase(0, end + 2);
    }
  };
  listener_.OnSessionClosed = [this](TSockets&, int) { gone_ = true; };
  listener_.OnErrorOccurred = [this](TSockets&, int, int, const std::string&) { gone_ = true; };
}

bool FakeIrcServer::WaitForClient(int timeoutMs) {
  return platform::RunLoopUntil([this] { return listener_.ConnectedSocket() >= 0; }, timeoutMs);
}

int FakeIrcServer::WaitForLineAt(const std::string& text, std::size_t from, int timeoutMs) {
  int found = -1;
  platform::RunLoopUntil(
      [&] {
        for (std::size_t i = from; i < lines_.size(); ++i)
          if (lines_[i].find(text) != std::string::npos) {
            found = static_cast<int>(i);
            return true;
          }
        return false;
      },
      timeoutMs);
  return found;
}

void FakeIrcServer::Send(const std::string& bytes) { listener_.Text(bytes); }

void FakeIrcServer::Close() { listener_.Disconnect(false); }

bool RegisterLink(TIRCServerLink& link, FakeIrcServer& server) {
  link.SetNetworkName("TestNet");
  link.SetServerAddress("127.0.0.1");
  link.SetServerPort(server.Port());
  link.SetFirstNick("me");
  link.SetSecondNick("me2");
  link.SetUserName("user");
  link.Connect();
  if (!server.WaitForLine("NICK me")) return false;
  // Answers the NICK with a 001 welcome, then waits for the link to count as connected.
  server.Send(":127.0.0.1 001 me :Welcome\r\n");
  return platform::RunLoopUntil([&] { return link.Connected(); }, 5000);
}
