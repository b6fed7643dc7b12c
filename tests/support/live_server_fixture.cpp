/*
 * Sets up each parameterized test against a real server: SetUp makes sure the Qt app exists,
 * resets recorded services and the idle queue, then starts the server kind given by GetParam.
 * PrepareLink fills in a link's connection details.
 */
#include "support/live_server_fixture.h"

#include "irc/desktop_port/installed_desktop.h"
#include "irc/protocol/server_link.h"
#include "platform/event_loop.h"
#include "platform/idle_queue.h"

void LiveServerTest::SetUp() {
  EnsureQtApp();
  RecordedUIServices().Reset();
  IdleCommands().Clear();
  std::string why;
  server = StartRunningServer(GetParam(), why);
  // A failed assert in SetUp skips the test body and reports the reason.
  ASSERT_TRUE(server) << why;
}

void LiveServerTest::TearDown() { IdleCommands().Clear(); }

bool LiveServerTest::WaitFor(const std::function<bool()>& done, int ms) { return platform::RunLoopUntil(done, ms); }

void LiveServerTest::PrepareLink(TIRCServerLink& link, const std::string& nick, int port, const std::string& userName) {
  link.SetNetworkName("Prova");
  link.SetServerAddress("127.0.0.1");
  link.SetServerPort(port ? port : server->Port());
  link.SetFirstNick(nick);
  link.SetSecondNick(nick + "_");
  link.SetUserName(userName.empty() ? nick : userName);
}
