// A real ngircd that hangs (SIGSTOP): the TCP connection stays open and
// nothing arrives. The link sends its PING at half the timeout and closes
// the connection as dead at the timeout, saying so in Italian. The clock is
// the program's fake one, so the test does not wait minutes.
#include <gtest/gtest.h>

#include "config/global_data.h"
#include "irc/desktop_port/installed_desktop.h"
#include "irc/protocol/server_link.h"
#include "irc/windows/server_form.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "support/ngircd_server.h"
#include "support/test_app.h"
#include "support/view_text.h"

TEST(PingTimeoutTest, AServerThatHangsIsClosedAsDeadAfterOurPing) {
  EnsureQtApp();
  ASSERT_TRUE(NgircdServer::Available()) << "ngircd is not installed";
  TempHome home;
  home.WriteFile("prefs.ini", "[Server]\nPingTimeout=240\n");
  RecreateGlobalData();
  NgircdServer server;
  ASSERT_TRUE(server.Start());
  platform::SetFakeClock(platform::NowUnix(), platform::TickMs());
  TIRCServerLink link;
  link.SetNetworkName("Prova");
  link.SetServerPort(server.Port());
  link.SetFirstNick("Dormiglione");
  link.Connect();
  ASSERT_TRUE(platform::RunLoopUntil([&] { return link.Connected(); }, 15000));
  // Whatever the server still had to say has arrived before it hangs.
  platform::RunLoopUntil([] { return false; }, 1500);
  ASSERT_TRUE(server.Pause());
  auto after = [&](int ms) {
    platform::AdvanceFakeClock(ms);
    link.Timers().Tick(platform::TickMs());
    platform::RunLoopUntil([] { return false; }, 50);
  };
  link.Timers().Tick(platform::TickMs());
  after(119000);
  EXPECT_TRUE(link.Connected());
  after(2000);  // past half the timeout: our PING goes out, into the silence
  after(118000);
  EXPECT_TRUE(link.Connected());
  after(2000);
  EXPECT_FALSE(link.Connected());
  EXPECT_TRUE(ViewShows(link.ServerWindow().View(), "nessuna risposta dal server da 240 secondi"));
  EXPECT_EQ(link.ServerWindow().StatusText(0), "Non connesso a Prova[127.0.0.1]");
  platform::ClearFakeClock();
  EXPECT_TRUE(server.Resume());
}
