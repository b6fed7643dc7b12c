#pragma once
// A second IRC user for integration tests: a plain client that sends what a
// test tells it and collects what the server says, without blocking the
// event loop the link under test runs on.
#include <string>
#include <vector>

class RawClient {
 public:
  RawClient() = default;
  ~RawClient();
  RawClient(const RawClient&) = delete;
  RawClient& operator=(const RawClient&) = delete;

  bool Connect(int port);
  // Registers with NICK and USER and waits for the welcome reply.
  bool Register(const std::string& nick, int timeoutMs = 10000);
  void Send(const std::string& line);
  // Runs the event loop until a received line, from the line numbered
  // `from` on, contains `text`; answers it ("" when none came in time).
  std::string WaitFor(const std::string& text, int timeoutMs = 10000, std::size_t from = 0);
  bool Saw(const std::string& text) const;
  void Poll();
  const std::vector<std::string>& Lines() const { return lines_; }

 private:
  int fd_ = -1;
  std::string pending_;
  std::vector<std::string> lines_;
};

// Where the lines a client receives from now on begin.
std::size_t Mark(RawClient& client);

// "user@host" of a nick as the server tells the client in answer to
// USERHOST ("nick=+user@host", with "*" after the nick for operators);
// empty when no answer came.
std::string UserHostOf(RawClient& asker, const std::string& nick);
