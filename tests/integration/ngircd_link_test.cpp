// The server link against a real ngircd on 127.0.0.1.
#include <gtest/gtest.h>

#include "irc/commands/command_interpreter.h"
#include "irc/desktop_port/installed_desktop.h"
#include "irc/protocol/server_link.h"
#include "irc/state/target_list.h"
#include "irc/windows/channel_form.h"
#include "irc/windows/server_form.h"
#include "platform/event_loop.h"
#include "support/ngircd_server.h"
#include "support/raw_client.h"
#include "support/test_app.h"
#include "support/view_text.h"

namespace {

// Defers to ViewShows on the window's view, so callers pass only the window and the text to look
// for.
bool ShowsLine(TServerForm& window, const std::string& text) { return ViewShows(window.View(), text); }

}  // namespace

// Each test gets its own home folder and its own ngircd; a test that needs other clients connects
// RawClients to the same server port.
class NgircdLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureQtApp();
    // Unlike a skip, a missing ngircd fails the test.
    ASSERT_TRUE(NgircdServer::Available()) << "ngircd is not installed";
    ASSERT_TRUE(server.Start()) << "ngircd did not start";
    // The recorder behind RecordedUIServices() outlives each test, so its error boxes are cleared
    // to let a test see only what its own link raised.
    RecordedUIServices().errorBoxes.clear();
  }

  // The port comes from the running server; tests that stop and restart it must point the link at
  // the port again.
  void Configure(TIRCServerLink& link, const std::string& first, const std::string& second) {
    link.SetNetworkName("Prova");
    link.SetServerAddress("127.0.0.1");
    link.SetServerPort(server.Port());
    link.SetFirstNick(first);
    link.SetSecondNick(second);
    link.SetUserName("murmel");
  }

  // Runs the event loop until `done` holds or `ms` pass, returning whether `done` held; the
  // default is ten seconds.
  bool WaitFor(const std::function<bool()>& done, int ms = 10000) { return platform::RunLoopUntil(done, ms); }

  TempHome home;
  NgircdServer server;
};

TEST_F(NgircdLinkTest, RegistersWithTheConfiguredNickAndUserModes) {
  // Written before the link exists; the link is expected to ask for the invisible and wallops
  // modes at registration.
  home.WriteFile("prefs.ini", "[Server]\nUserModeInvisible=1\nUserModeWallops=1\n");
  TIRCServerLink link;
  Configure(link, "Mario", "Luigi");
  link.Connect();
  ASSERT_TRUE(WaitFor([&] { return link.Connected(); }));
  EXPECT_EQ(link.CurrentNick(), "Mario");
  // Waited for apart from Connected, since the modes come in their own reply after registration.
  ASSERT_TRUE(WaitFor([&] { return link.UserModes() == "iw"; }));
  EXPECT_EQ(link.ServerWindow().Caption(), "Mario (iw) su Prova [127.0.0.1]");
  // The literal is split because a hex escape takes every hex digit after it; joined, the escape
  // would swallow the digits that follow.
  EXPECT_TRUE(ShowsLine(link.ServerWindow(), "RUD:\x03" "2001\x0F] Welcome"));
}

TEST_F(NgircdLinkTest, FirstNickInUseFallsBackToTheSecond) {
  RawClient other;
  ASSERT_TRUE(other.Connect(server.Port()));
  // With Mario held by another client, registration must move to Luigi without raising any error
  // box.
  ASSERT_TRUE(other.Register("Mario"));
  TIRCServerLink link;
  Configure(link, "Mario", "Luigi");
  link.Connect();
  ASSERT_TRUE(WaitFor([&] { return link.Connected(); }));
  EXPECT_EQ(link.CurrentNick(), "Luigi");
  EXPECT_TRUE(RecordedUIServices().errorBoxes.empty());
}

TEST_F(NgircdLinkTest, BothNicksInUseCloseTheConnectionWithABox) {
  RawClient a, b;
  ASSERT_TRUE(a.Connect(server.Port()));
  ASSERT_TRUE(a.Register("Mario"));
  ASSERT_TRUE(b.Connect(server.Port()));
  ASSERT_TRUE(b.Register("Luigi"));
  TIRCServerLink link;
  Configure(link, "Mario", "Luigi");
  link.Connect();
  // With both nicks taken there is no third to try: a box is shown, and the link ends neither
  // connected nor registering, with no socket open.
  ASSERT_TRUE(WaitFor([&] { return !RecordedUIServices().errorBoxes.empty(); }));
  EXPECT_EQ(RecordedUIServices().errorBoxes[0], "Il nick-name specificato \xC3\xA8 gi\xC3\xA0 in uso.");
  EXPECT_FALSE(link.Connected());
  EXPECT_FALSE(link.Registering());
  EXPECT_EQ(link.Socket().ConnectedSocket(), -1);
}

TEST_F(NgircdLinkTest, QuitWithAndWithoutAMessage) {
  RawClient watcher;
  ASSERT_TRUE(watcher.Connect(server.Port()));
  ASSERT_TRUE(watcher.Register("Watcher"));
  watcher.Send("JOIN #prova");
  ASSERT_FALSE(watcher.WaitFor(" 366 ").empty());

  // The watcher already in #prova sees the link's JOIN and QUIT lines, with the link's nick as
  // their prefix.
  TIRCServerLink link;
  Configure(link, "Mario", "Luigi");
  link.Connect();
  ASSERT_TRUE(WaitFor([&] { return link.Connected(); }));
  link.SendLine("JOIN #prova");
  ASSERT_FALSE(watcher.WaitFor(":Mario!").empty());
  link.Quit("Ci vediamo");
  // Quit has taken the link down by the time it returns, without running the loop.
  EXPECT_FALSE(link.Connected());
  std::string firstQuit = watcher.WaitFor(" QUIT ");
  EXPECT_EQ(firstQuit.find(":Mario!"), 0u) << firstQuit;
  EXPECT_NE(firstQuit.find("Ci vediamo"), std::string::npos) << firstQuit;

  // Reset lets the same link object connect again; the watcher's Lines keep the first session's
  // lines, so the counts below look for the second JOIN and QUIT.
  link.Reset();
  link.Connect();
  ASSERT_TRUE(WaitFor([&] { return link.Connected(); }));
  link.SendLine("JOIN #prova");
  ASSERT_TRUE(WaitFor([&] {
    watcher.Poll();
    int joins = 0;
    for (const auto& l : watcher.Lines()) joins += l.find(":Mario!") == 0 && l.find(" JOIN ") != std::string::npos;
    return joins == 2;
  }));
  link.Quit("");
  std::vector<std::string> quits;
  ASSERT_TRUE(WaitFor([&] {
    watcher.Poll();
    quits.clear();
    for (const auto& l : watcher.Lines())
      if (l.find(":Mario!") == 0 && l.find(" QUIT") != std::string::npos) quits.push_back(l);
    return quits.size() == 2;
  }));
  // The second quit was sent with an empty message, so the first quit's text must not be carried
  // over to it.
  EXPECT_EQ(quits[1].find("Ci vediamo"), std::string::npos) << quits[1];
}

TEST_F(NgircdLinkTest, ServerClosingTheConnectionResetsSilently) {
  TIRCServerLink link;
  Configure(link, "Mario", "Luigi");
  link.Connect();
  ASSERT_TRUE(WaitFor([&] { return link.Connected(); }));
  RawClient oper;
  ASSERT_TRUE(oper.Connect(server.Port()));
  ASSERT_TRUE(oper.Register("Boss"));
  // The 381 reply confirms operator status before KILL is sent, or the KILL would be refused.
  oper.Send("OPER oper secret");
  ASSERT_FALSE(oper.WaitFor(" 381 ").empty());
  oper.Send("KILL Mario :basta");
  ASSERT_TRUE(WaitFor([&] { return !link.Connected(); }));
  // The socket is closed, so nothing more can come from it; what the closing
  // left queued on the event loop has run once a call posted now has run.
  ASSERT_EQ(link.Socket().ConnectedSocket(), -1);
  bool drained = false;
  platform::PostToLoop([&] { drained = true; });
  ASSERT_TRUE(WaitFor([&] { return drained; }));
  // Checked only after the drain, so a line queued by the closing would already be in the view.
  EXPECT_FALSE(ShowsLine(link.ServerWindow(), "Disconnesso da"));
  EXPECT_EQ(link.ServerWindow().Caption(), "Prova [127.0.0.1] - non connesso");
}

TEST_F(NgircdLinkTest, RefusedConnectionIsShownInTheDisconnectedLine) {
  // Kept before Stop so the link is aimed at a port where nothing now listens.
  const int port = server.Port();
  server.Stop();
  TIRCServerLink link;
  Configure(link, "Mario", "Luigi");
  link.SetServerPort(port);
  link.Connect();
  ASSERT_TRUE(WaitFor([&] { return ShowsLine(link.ServerWindow(), "Disconnesso da"); }));
  EXPECT_TRUE(ShowsLine(link.ServerWindow(),
                        "- Disconnesso da \x02Prova[127.0.0.1]\x02 (\x03" "2 Errore 10061: Connection refused\x0F )"));
  EXPECT_FALSE(link.Connected());
}

TEST_F(NgircdLinkTest, ModemHangUpStringNeverReachesTheServer) {
  RawClient watcher;
  ASSERT_TRUE(watcher.Connect(server.Port()));
  ASSERT_TRUE(watcher.Register("Watcher"));
  TIRCServerLink link;
  Configure(link, "Mario", "Luigi");
  link.Connect();
  ASSERT_TRUE(WaitFor([&] { return link.Connected(); }));
  // SendLine refuses the line holding the hang-up string; the next line is sent, and since TCP
  // keeps order, once the watcher has it any earlier line would have come first.
  EXPECT_FALSE(link.SendLine("PRIVMSG Watcher :+++ATH0"));
  EXPECT_TRUE(link.SendLine("PRIVMSG Watcher :dopo"));
  ASSERT_FALSE(watcher.WaitFor("PRIVMSG Watcher :dopo").empty());
  EXPECT_FALSE(watcher.Saw("ATH0"));
}

// ngircd passes bytes on untouched (and announces CHARSET=UTF-8): one user
// writes UTF-8, another Windows-1252, and the link shows both alike; what
// the link writes reaches a UTF-8 user as UTF-8.
TEST_F(NgircdLinkTest, UsersWritingUtf8AndWindows1252ReadAlike) {
  RawClient nuovo, vecchio;
  ASSERT_TRUE(nuovo.Connect(server.Port()));
  ASSERT_TRUE(nuovo.Register("Nuovo"));
  ASSERT_TRUE(vecchio.Connect(server.Port()));
  ASSERT_TRUE(vecchio.Register("Vecchio"));
  // Both clients are in the channel before the link joins, so the link learns of them from the
  // join.
  for (RawClient* c : {&nuovo, &vecchio}) {
    c->Send("JOIN #prova");
    ASSERT_FALSE(c->WaitFor(" 366 ").empty());
  }

  TIRCServerLink link;
  Configure(link, "Mario", "Luigi");
  link.Connect();
  ASSERT_TRUE(WaitFor([&] { return link.Connected(); }));
  EXPECT_EQ(link.Charset(), TWireCharset::Utf8);
  // Waits for the server's CHARSET announcement to be shown in the server window.
  ASSERT_TRUE(WaitFor([&] { return ShowsLine(link.ServerWindow(), "CHARSET=UTF-8"); }));
  ExecuteCommand(link, "", "/JOIN #prova");
  TChannelForm* channel = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    TIRCCommChanUser* t = link.Targets().Find("#prova");
    channel = t ? AsChannelForm(t->Window()) : nullptr;
    // The channel's member list holding Vecchio means the names reply has been processed, so the
    // messages below reach a ready window.
    return channel && channel->State().Members().Find("Vecchio");
  }));

  // Both clients send the same text, one as UTF-8 and one as Windows-1252; the view must show both
  // as the same UTF-8 bytes.
  nuovo.Send("PRIVMSG #prova :uno: perch\xC3\xA9 \xC3\xA8 gi\xC3\xA0 \xE2\x82\xAC");
  vecchio.Send("PRIVMSG #prova :due: perch\xE9 \xE8 gi\xE0 \x80");
  EXPECT_TRUE(WaitFor([&] {
    return ViewShows(channel->View(), "uno: perch\xC3\xA9 \xC3\xA8 gi\xC3\xA0 \xE2\x82\xAC") &&
           ViewShows(channel->View(), "due: perch\xC3\xA9 \xC3\xA8 gi\xC3\xA0 \xE2\x82\xAC");
  }));

  channel->SendText("tre: perch\xC3\xA9 \xC3\xA8 gi\xC3\xA0");
  const std::string got = nuovo.WaitFor("tre: ");
  ASSERT_NE(got.find("tre: "), std::string::npos);
  // Compared byte for byte from the marker to the end, so any change in encoding on the way out
  // fails.
  EXPECT_EQ(got.substr(got.find("tre: ")), "tre: perch\xC3\xA9 \xC3\xA8 gi\xC3\xA0") << got;
}

// The server goes down under a joined user: the channel windows stay, and
// the next connection (to the server started again) joins them again into
// the same windows (the keys that go with the JOINs are the target list's
// test's).
TEST_F(NgircdLinkTest, ChannelWindowsOutliveAServerRestartAndAreJoinedAgain) {
  TIRCServerLink link;
  Configure(link, "Tornante", "Tornante_");
  link.Connect();
  ASSERT_TRUE(WaitFor([&] { return link.Connected(); }));
  ASSERT_TRUE(link.RunCommand("", "/join #uno"));
  ASSERT_TRUE(link.RunCommand("", "/join #due"));
  TIRCCommList& targets = link.Targets();
  // A member count of one means the link is alone in the channel, on its own fresh server.
  auto joined = [&](const char* name) {
    const TIRCCommChanUser* target = targets.Find(name);
    return target && target->State()->Joined() && target->State()->Members().Count() == 1;
  };
  ASSERT_TRUE(WaitFor([&] { return joined("#uno") && joined("#due"); }));
  // The key is set only to show the state keeps it across the drop; which keys go with the JOINs
  // is left to the target list's test.
  ASSERT_TRUE(link.RunCommand("#due", "/mode #due +k chiave"));
  ASSERT_TRUE(WaitFor([&] { return targets.Find("#due")->State()->Key() == "chiave"; }));
  // The pointers are kept to prove the same windows, not new ones, serve the channels after the
  // restart.
  TConversationWindow* uno = targets.TargetWindow("#uno");
  TConversationWindow* due = targets.TargetWindow("#due");

  server.Stop();
  ASSERT_TRUE(WaitFor([&] { return !link.Connected() && !link.Registering(); }));
  EXPECT_EQ(targets.TargetWindow("#uno"), uno);
  EXPECT_FALSE(targets.Find("#uno")->State()->Joined());

  ASSERT_TRUE(server.Start()) << "ngircd did not start again";
  // Start with no port may bind a different one, so the link is pointed at it before connecting.
  link.SetServerPort(server.Port());
  link.Connect();
  // No /join is run again: the link rejoins both channels by itself once connected.
  ASSERT_TRUE(WaitFor([&] { return link.Connected() && joined("#uno") && joined("#due"); }));
  EXPECT_EQ(targets.TargetWindow("#uno"), uno);
  EXPECT_EQ(targets.TargetWindow("#due"), due);
}

// Killed and started again where it was, the server gets the link back by
// itself, with the channel joined again into its window.
TEST_F(NgircdLinkTest, ALinkTheServerDroppedComesBackByItself) {
  TIRCServerLink link;
  Configure(link, "Ritorno", "Ritorno_");
  link.Connect();
  ASSERT_TRUE(WaitFor([&] { return link.Connected(); }));
  ASSERT_TRUE(link.RunCommand("", "/join #casa"));
  TIRCCommList& targets = link.Targets();
  auto joined = [&] {
    const TIRCCommChanUser* target = targets.Find("#casa");
    return target && target->State()->Joined() && target->State()->Members().Count() == 1;
  };
  ASSERT_TRUE(WaitFor(joined));
  TConversationWindow* casa = targets.TargetWindow("#casa");

  // Kept so the server comes back where the link's automatic reconnect will look for it.
  const int port = server.Port();
  server.Stop();
  ASSERT_TRUE(WaitFor([&] { return !link.Connected() && link.ReconnectPending(); }));
  EXPECT_TRUE(ShowsLine(link.ServerWindow(), "Nuovo tentativo di connessione fra"));
  ASSERT_TRUE(server.Start(port)) << "ngircd did not start again on its port";
  // The longer wait leaves room for the reconnect delay announced in the server window.
  ASSERT_TRUE(WaitFor([&] { return link.Connected() && joined(); }, 30000));
  EXPECT_EQ(targets.TargetWindow("#casa"), casa);
}
