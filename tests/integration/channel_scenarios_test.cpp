// The protocol engine against real servers: ngircd and ircd-irc2. On the
// 2.11 server alone (split mode) only "!" channels give their creator op, so
// the scenarios use one there.
#include <gtest/gtest.h>

#include <memory>

#include "config/global_data.h"
#include "irc/commands/command_interpreter.h"
#include "irc/desktop_port/installed_desktop.h"
#include "irc/protocol/presence.h"
#include "irc/protocol/server_link.h"
#include "irc/state/target_list.h"
#include "irc/windows/channel_form.h"
#include "irc/windows/server_form.h"
#include "platform/event_loop.h"
#include "platform/idle_queue.h"
#include "support/irc2_server.h"
#include "support/live_server_fixture.h"
#include "support/ngircd_server.h"
#include "support/raw_client.h"
#include "support/running_server.h"
#include "support/test_app.h"
#include "support/view_text.h"

namespace {

bool Shows(TIRCView& view, const std::string& text) { return ViewShows(view, text); }

// Looks only at the link's server window; channel and query windows are checked through Shows.
bool ServerShows(TIRCServerLink& link, const std::string& text) { return Shows(link.ServerWindow().View(), text); }

// Joins the nick list into one string in list order, each entry written with its prefix as
// DisplayText gives it, for example "@Alfa +bravo Charlie mario".
std::string Names(const TChannelForm& window) {
  std::string names;
  for (int i = 0; i < window.UserList().Count(); ++i)
    names += (i ? " " : "") + TIRCUserList::DisplayText(window.UserList().Item(i));
  return names;
}

}  // namespace

// Each test runs once per server kind, against ngircd and ircd-irc2; server, home and WaitFor come
// from LiveServerTest.
class ChannelScenarios : public LiveServerTest {
 protected:
  void SetUp() override {
    LiveServerTest::SetUp();
    // When the base setup failed fatally, no link is made for a server that is not there.
    if (HasFatalFailure()) return;
    link = std::make_unique<TIRCServerLink>();
    PrepareLink(*link, "mario", 0, "murmel");
  }

  void TearDown() override {
    // The link is reset first, so it is gone before the base class tears down.
    link.reset();
    LiveServerTest::TearDown();
  }

  void ConnectLink() {
    link->Connect();
    ASSERT_TRUE(WaitFor([&] { return link->Connected(); }));
  }

  // Alfa makes the channel and is its operator; answers the channel's full name.
  std::string CreateChannel(RawClient& alfa, const std::string& name) {
    // On ircd-irc2, "!!" makes a "!" channel, whose full name is longer than the name typed, so
    // the name is read back from Alfa's JOIN echo.
    const bool safe = GetParam() == ServerKind::Irc2;
    alfa.Send("JOIN " + std::string(safe ? "!!" : "#") + name);
    const std::string join = alfa.WaitFor(" JOIN ");
    // Servers differ in how they write the channel. In ":Alfa!a@h JOIN :#prova" it is the text
    // after " :", and in ":Alfa!a@h JOIN #prova" it is the last word; both give "#prova".
    const std::size_t colon = join.find(" :", 1);
    return colon == std::string::npos ? join.substr(join.rfind(' ') + 1) : join.substr(colon + 2);
  }

  // The link joins the channel and the test waits until its window lists
  // `members` and, when asked, shows channel modes; null when it never did.
  TChannelForm* JoinAndWait(const std::string& shortName, const std::string& channel, int members,
                            bool withModes = false) {
    // The link types the short name, but the window is looked up under the server's full name in
    // `channel`.
    ExecuteCommand(*link, "", "/JOIN " + JoinName(shortName));
    TChannelForm* w = nullptr;
    // The wait's result is not used: the count is checked again below, so a timeout returns null
    // and the caller's ASSERT_NE reports it.
    WaitFor([&] {
      TIRCCommChanUser* t = link->Targets().Find(channel);
      w = t ? AsChannelForm(t->Window()) : nullptr;
      // With withModes, the wait also lasts until the channel's modes have arrived, which can come
      // after the names.
      return w && w->UserList().Count() == members && (!withModes || !w->State().ChannelModes().empty());
    });
    return w && w->UserList().Count() == members ? w : nullptr;
  }

  // What the link types to join: "!" channels by their short name.
  std::string JoinName(const std::string& name) const {
    return (GetParam() == ServerKind::Irc2 ? "!" : "#") + name;
  }

  std::unique_ptr<TIRCServerLink> link;
};

TEST_P(ChannelScenarios, JoinTopicNamesAndModes) {
  RawClient alfa, bravo, charlie;
  ASSERT_TRUE(alfa.Connect(server->Port()) && alfa.Register("Alfa"));
  const std::string channel = CreateChannel(alfa, "prova");
  alfa.Send("TOPIC " + channel + " :Benvenuti a tutti");
  alfa.Send("MODE " + channel + " +nt");
  ASSERT_TRUE(bravo.Connect(server->Port()) && bravo.Register("bravo"));
  bravo.Send("JOIN " + channel);
  // Waiting here until Alfa sees bravo's join means the +v below finds bravo in the channel.
  ASSERT_FALSE(alfa.WaitFor(":bravo!").empty());
  alfa.Send("MODE " + channel + " +v bravo");
  ASSERT_FALSE(alfa.WaitFor(" +v bravo").empty());  // servers throttle a burst: wait for each step
  ASSERT_TRUE(charlie.Connect(server->Port()) && charlie.Register("Charlie"));
  charlie.Send("JOIN " + channel);
  ASSERT_FALSE(alfa.WaitFor(":Charlie!").empty());

  // The link connects only after the others have set everything up, so the window is filled from
  // the server's join replies alone: names, topic and modes.
  ConnectLink();
  // The four members are Alfa, bravo, Charlie and the link's own mario.
  TChannelForm* w = JoinAndWait("prova", channel, 4, true);
  ASSERT_NE(w, nullptr);
  EXPECT_EQ(Names(*w), "@Alfa +bravo Charlie mario");
  EXPECT_EQ(w->Subtitle(), "Benvenuti a tutti");
  EXPECT_TRUE(w->State().HasChannelModes("nt"));
  EXPECT_TRUE(Shows(w->View(), "Now talking in"));
  // The join leaves no waiters registered on the link.
  EXPECT_EQ(link->Waiters().Count(), 0u);
}

TEST_P(ChannelScenarios, OthersActOnTheChannelAndOnTheUser) {
  RawClient alfa, bravo;
  ASSERT_TRUE(alfa.Connect(server->Port()) && alfa.Register("Alfa"));
  const std::string channel = CreateChannel(alfa, "prova");
  ConnectLink();
  TChannelForm* w = JoinAndWait("prova", channel, 2);
  ASSERT_NE(w, nullptr);

  ASSERT_TRUE(bravo.Connect(server->Port()) && bravo.Register("bravo"));
  bravo.Send("JOIN " + channel);
  // Members() follows the JOIN, NICK and PART lines from the server; the waits below observe each
  // one in turn.
  ASSERT_TRUE(WaitFor([&] { return w->State().Members().Find("bravo"); }));
  bravo.Send("NICK bruno");
  ASSERT_TRUE(WaitFor([&] { return w->State().Members().Find("bruno"); }));
  // The rename replaces the entry instead of adding a second one.
  EXPECT_FALSE(w->State().Members().Find("bravo"));
  bravo.Send("PART " + channel + " :a dopo");
  ASSERT_TRUE(WaitFor([&] { return !w->State().Members().Find("bruno"); }));
  EXPECT_TRUE(Shows(w->View(), "(\x03" "2a dopo\x0F)"));

  alfa.Send("MODE " + channel + " +o mario");
  ASSERT_TRUE(WaitFor([&] { return w->State().HasOwnModes("o"); }));
  // The target list agrees with the window's own state about the op.
  EXPECT_TRUE(link->Targets().IsUserOpIn(channel, "mario"));
  alfa.Send("MODE " + channel + " +v mario");
  ASSERT_TRUE(WaitFor([&] { return Shows(w->View(), "da' la parola a"); }));
  // After +v on top of +o, OwnModes still reads "o"; the voice shows only as a line in the window.
  EXPECT_EQ(w->State().OwnModes(), "o");
  alfa.Send("MODE " + channel + " -o mario");
  ASSERT_TRUE(WaitFor([&] { return !w->State().HasOwnModes("o"); }));
  alfa.Send("MODE " + channel + " +b mario!*@*");
  // A ban that matches the user's own mask counts as an own mode "b", and status field 4 says who
  // set it.
  ASSERT_TRUE(WaitFor([&] { return w->State().HasOwnModes("b"); }));
  EXPECT_EQ(w->StatusText(4), "\x03" "4\x02Sei stato bannato da \x03" "2Alfa");

  // Kicked, the user keeps the window with the reason, marked as left, and
  // joins again from it once the ban is lifted.
  alfa.Send("KICK " + channel + " mario :fuori");
  // After the kick, Joined turns false, but the same window stays the channel's target with an
  // empty nick list.
  ASSERT_TRUE(WaitFor([&] { return !w->State().Joined(); }));
  EXPECT_TRUE(ServerShows(*link, "e' stato espulso da"));
  ASSERT_EQ(link->Targets().TargetWindow(channel), w);
  EXPECT_TRUE(Shows(w->View(), "Sei stato espulso da\x03" "2 Alfa\x0F (fuori\x0F)"));
  EXPECT_EQ(w->UserList().Count(), 0);
  alfa.Send("MODE " + channel + " -b mario!*@*");
  // Waiting for the -b echo before /join keeps the rejoin from reaching the server while the ban
  // still holds.
  alfa.WaitFor("MODE " + channel + " -b");
  // A bare /join typed in the window rejoins that window's channel, in the same window.
  w->SendText("/join");
  ASSERT_TRUE(WaitFor([&] { return w->State().Joined() && w->UserList().Count() == 2; }));
  EXPECT_EQ(link->Targets().TargetWindow(channel), w);
}

TEST_P(ChannelScenarios, OwnNickChangeAndWhois) {
  RawClient alfa;
  ASSERT_TRUE(alfa.Connect(server->Port()) && alfa.Register("Alfa"));
  ConnectLink();
  ExecuteCommand(*link, "", "/NICK mariolino");
  // Changing nick also makes the new nick the first nick and changes the server window's title.
  ASSERT_TRUE(WaitFor([&] { return link->CurrentNick() == "mariolino"; }));
  EXPECT_EQ(link->FirstNick(), "mariolino");
  EXPECT_EQ(link->ServerWindow().Caption(), "mariolino su Prova [127.0.0.1]");

  // Who-is replies go to the server window and to the active window.
  link->Targets().EnsureTarget("Alfa");
  auto* query = static_cast<TChatForm*>(link->Targets().TargetWindow("Alfa"));
  query->SetActive(true);
  link->Whois("Alfa", true);
  ASSERT_TRUE(WaitFor([&] { return ServerShows(*link, "End of WHOIS"); }));
  EXPECT_TRUE(ServerShows(*link, "- \x02\x03" "2Alfa\x0F: \xC3\xA8 \x03" "10"));
  EXPECT_TRUE(ServerShows(*link, "- \x02\x03" "2Alfa\x0F: sul server \x03" "10irc.murmel.test"));
  EXPECT_TRUE(Shows(query->View(), "- \x02\x03" "2Alfa\x0F: \xC3\xA8 \x03" "10"));
}

TEST_P(ChannelScenarios, ARejoinThatFailsRemovesTheWindow) {
  // With RejoinWhenKicked on, the kick makes the link join again, and the +i set just before makes
  // that join fail.
  home.WriteFile("prefs.ini", "[Channels]\nRejoinWhenKicked=1\n");
  RawClient alfa;
  ASSERT_TRUE(alfa.Connect(server->Port()) && alfa.Register("Alfa"));
  const std::string channel = CreateChannel(alfa, "chiuso");
  ConnectLink();
  ASSERT_NE(JoinAndWait("chiuso", channel, 2), nullptr);
  alfa.Send("MODE " + channel + " +i");
  alfa.Send("KICK " + channel + " mario :fuori");
  ASSERT_TRUE(WaitFor([&] { return ServerShows(*link, "Cannot join channel"); }));
  // The failed rejoin removes the channel's target altogether and leaves no waiter behind.
  EXPECT_FALSE(link->Targets().HasTarget(channel));
  EXPECT_EQ(link->Waiters().Count(), 0u);
}

TEST_P(ChannelScenarios, EndOfMotdQueuesTheDeferredCommands) {
  ConnectLink();
  // The end of the MOTD queues at least two idle commands. As the checks after each call show, the
  // first run opens the channel list and starts the lag timer, and the second sends the provider
  // message.
  ASSERT_TRUE(WaitFor([&] { return IdleCommands().Count() >= 2; }));
  IdleCommands().ExecutePending();
  EXPECT_EQ(RecordedUIServices().channelLists, 1);
  EXPECT_TRUE(link->Presence().LagTimerRunning());
  IdleCommands().ExecutePending();
  EXPECT_EQ(RecordedUIServices().providerMessages, 1);
}

// The name function adds "ngircd" or "irc2" to each test's name.
INSTANTIATE_TEST_SUITE_P(Servers, ChannelScenarios, ::testing::Values(ServerKind::Ngircd, ServerKind::Irc2),
                         [](const auto& info) { return info.param == ServerKind::Ngircd ? "ngircd" : "irc2"; });
