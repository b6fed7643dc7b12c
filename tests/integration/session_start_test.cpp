// What a network does on its own after every connection, against a real
// ngircd: its commands run in order, then its channels are joined (one with
// the key ngircd's config gave it), without the "Lista canali" question, and
// only once per connection.
#include <gtest/gtest.h>

#include "config/global_data.h"
#include "irc/desktop_port/installed_desktop.h"
#include "irc/protocol/server_link.h"
#include "irc/state/target_list.h"
#include "irc/windows/main_form.h"
#include "platform/event_loop.h"
#include "platform/idle_queue.h"
#include "support/ngircd_server.h"
#include "support/raw_client.h"
#include "support/recording_desktop.h"
#include "support/test_app.h"

class SessionStartTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureQtApp();
    RecordedUIServices().Reset();
    IdleCommands().Clear();
    ASSERT_TRUE(NgircdServer::Available()) << "ngircd is not installed";
    server.AddChannel("#chiuso", "+k chiave");
    ASSERT_TRUE(server.Start()) << "ngircd did not start";
    const std::string port = std::to_string(server.Port());
    // The first command has no slash: it is taken as typed with one.
    home.WriteFile("srv.dll", "[Nets]\nNet1=Prova\nCount=1\n\n[Prova]\nCountServers=1\nServer1=Locale|127.0.0.1|" +
                                  port + "\nCountLinks=0\nCountJoins=2\nJoin1=#chiuso chiave\nJoin2=aperto\n"
                                  "CountCommands=3\nCommand1=msg Osserva primo\nCommand2=/mode Pino +i\n"
                                  "Command3=/msg Osserva secondo\n");
    home.WriteFile("prefs.ini", "[Server]\nNet=Prova\nName=Locale\nAddress=127.0.0.1\nPort=" + port +
                                    "\nFirstNick=Pino\nSecondNick=Pino_\nUserName=pino\n");
    RecreateGlobalData();
  }
  void TearDown() override { IdleCommands().Clear(); }

  // The event loop with the main window's idle turns, as the program runs.
  bool Run(const std::function<bool()>& done, int ms = 20000) {
    return platform::RunLoopUntil(
        [&] {
          main.IdleTurn();
          return done();
        },
        ms);
  }

  bool HasWindow(TIRCServerLink& link, const std::string& channel) {
    return link.Targets().HasTarget(channel) && link.Targets().Item(link.Targets().IndexOf(channel)).Window();
  }

  TempHome home;
  NgircdServer server;
  TRecordingDesktop desktop;
  TMainForm main{desktop};
};

TEST_F(SessionStartTest, CommandsRunInOrderThenBothChannelsOpenWithoutTheChannelList) {
  RawClient watcher;
  ASSERT_TRUE(watcher.Connect(server.Port()));
  ASSERT_TRUE(watcher.Register("Osserva"));
  // Inside the keyed channel, the watcher sees who else gets in.
  watcher.Send("JOIN #chiuso chiave");
  ASSERT_FALSE(watcher.WaitFor("JOIN :#chiuso").empty());
  const std::size_t joined = Mark(watcher);
  main.NewConnection();
  TIRCServerLink& link = *main.CurrentLink();
  ASSERT_TRUE(Run([&] { return HasWindow(link, "#chiuso") && HasWindow(link, "#aperto"); }))
      << "channels open: " << link.Targets().Count();
  // The commands went first, in order.
  const std::string first = watcher.WaitFor("PRIVMSG Osserva :primo");
  ASSERT_FALSE(first.empty());
  EXPECT_FALSE(watcher.WaitFor("PRIVMSG Osserva :secondo").empty());
  std::size_t primo = 0, secondo = 0;
  for (std::size_t i = 0; i < watcher.Lines().size(); ++i) {
    if (watcher.Lines()[i].find(":primo") != std::string::npos) primo = i;
    if (watcher.Lines()[i].find(":secondo") != std::string::npos) secondo = i;
  }
  EXPECT_LT(primo, secondo);
  EXPECT_TRUE(Run([&] { return link.UserModes().find('i') != std::string::npos; })) << link.UserModes();
  // The keyed channel was really joined.
  EXPECT_EQ(watcher.WaitFor("JOIN :#chiuso", 10000, joined).rfind(":Pino!", 0), 0u);
  Run([&] { return !IdleCommands().HasPending(); });
  EXPECT_EQ(RecordedUIServices().channelLists, 0);
  EXPECT_EQ(RecordedUIServices().providerMessages, 1);

  // The MOTD asked again: nothing of the start runs a second time.
  const std::size_t mark = Mark(watcher);
  link.RunCommand("", "/MOTD");
  ASSERT_TRUE(Run([&] { return !link.UserAskedForMotd(); }));
  Run([&] { return !IdleCommands().HasPending(); });
  link.RunCommand("", "/MSG Osserva fine");
  ASSERT_FALSE(watcher.WaitFor(":fine", 10000, mark).empty());
  for (std::size_t i = mark; i < watcher.Lines().size(); ++i)
    EXPECT_EQ(watcher.Lines()[i].find(":primo"), std::string::npos) << watcher.Lines()[i];
}
