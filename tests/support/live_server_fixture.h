#pragma once
// What every test against a real server starts with: the Qt application,
// clean recorded services and idle queue, a started ngircd or ircd-irc2
// (the test's parameter), a home of its own, and links set up to reach the
// server under a nick.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>

#include "support/running_server.h"
#include "support/test_app.h"

class TIRCServerLink;

class LiveServerTest : public ::testing::TestWithParam<ServerKind> {
 protected:
  void SetUp() override;
  void TearDown() override;

  // Runs the event loop until `done` or the time is up.
  static bool WaitFor(const std::function<bool()>& done, int ms = 15000);
  // Network "Prova" at 127.0.0.1 on `port` (the server's, when 0), the nick
  // and the nick with "_" as the second, the user name given (the nick, when
  // empty).
  void PrepareLink(TIRCServerLink& link, const std::string& nick, int port = 0, const std::string& userName = "");

  TempHome home;
  std::unique_ptr<RunningServer> server;
};
