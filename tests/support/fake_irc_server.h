#pragma once
// A scripted server inside the test process: it listens on a free loopback
// port, takes one client, records the lines the client sends and writes
// exactly the bytes a test gives it.
#include <string>
#include <vector>

#include "net/sockets.h"

class TIRCServerLink;

class FakeIrcServer {
 public:
  FakeIrcServer();
  const std::string& Port() const { return listener_.Port; }
  bool WaitForClient(int timeoutMs = 5000);
  // Runs the event loop until a received line contains `text`.
  bool WaitForLine(const std::string& text, int timeoutMs = 5000) { return WaitForLineAt(text, 0, timeoutMs) >= 0; }
  // The same for the lines from the one numbered `from` on; answers the
  // place of the line found, or -1 when none came in time.
  int WaitForLineAt(const std::string& text, std::size_t from, int timeoutMs = 5000);
  void Send(const std::string& bytes);
  void Close();
  bool ClientGone() const { return gone_; }
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  TSockets listener_;
  std::string pending_;
  std::vector<std::string> lines_;
  bool gone_ = false;
};

// Sets the link up as nick "me" (then "me2"), user "user" on network
// "TestNet", connects it to the server and registers it with a welcome
// reply; false when that did not happen within a few seconds.
bool RegisterLink(TIRCServerLink& link, FakeIrcServer& server);
