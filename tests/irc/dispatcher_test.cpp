/*
 * Drives one server link through scripted server lines and typed commands, then checks how the
 * engine answers the server, updates channel and user state and fills windows. Each test feeds raw
 * lines through the fixture's Recv or RecvShown, which return or record the lines shown with their
 * window and category. Sent, SentMark, SentAfter, SentNow and SentSince inspect what the link
 * wrote back, with a mark that separates earlier output from the output under test. Preferences
 * are written to prefs.ini before the step they govern, since some tests change them partway
 * through.
 */
#include <gtest/gtest.h>

#include "config/global_data.h"
#include "irc/commands/command_interpreter.h"
#include "irc/protocol/presence.h"
#include "irc/state/target_list.h"
#include "irc/windows/channel_menus.h"
#include "irc/windows/user_form.h"
#include "platform/beep.h"
#include "platform/clock.h"
#include "platform/idle_queue.h"
#include "support/link_fixture.h"
#include "text/message_categories.h"

using DispatcherTest = LinkFixture;

TEST_F(DispatcherTest, PingIsAnsweredWithEveryParameterAndNamesItsPeer) {
  EXPECT_EQ(RecvShown("PING :irc.example"),  // no prefix: the server address
            (std::vector<TShownLine>{{kServerWindowName, mcInfo, "^C5*** PING from^O 127.0.0.1"},
                                     {kServerWindowName, mcInfo, "^C2*** PONG to^O 127.0.0.1"}}));
  // The PONG repeats every parameter of the PING in order, so a two-parameter PING yields a
  // two-parameter PONG.
  EXPECT_TRUE(Sent("PONG irc.example"));
  EXPECT_EQ(RecvShown(":hub.example PING hub.example :tok"),
            (std::vector<TShownLine>{{kServerWindowName, mcInfo, "^C5*** PING from^O hub.example"},
                                     {kServerWindowName, mcInfo, "^C2*** PONG to^O hub.example"}}));
  EXPECT_TRUE(Sent("PONG hub.example tok"));
}

TEST_F(DispatcherTest, OwnJoinFillsTheChannelFromTheNamesReply) {
  // The channel is typed as "#Chat" but the server answers with "#chat"; the window is found under
  // the server's spelling.
  ExecuteCommand(link, "", "/JOIN #Chat");
  EXPECT_TRUE(Sent("JOIN #Chat"));
  Recv(":me!user@127.0.0.1 JOIN :#chat");
  TChannelForm* w = Channel("#chat");
  ASSERT_NE(w, nullptr);
  EXPECT_TRUE(Shows(w->View(), "Now talking in \x03" "2#chat\x0F"));
  EXPECT_FALSE(Shows(w->View(), "e' entrato"));  // the waiter took the own JOIN
  Recv(":127.0.0.1 332 me #chat :Benvenuti");
  EXPECT_EQ(w->Subtitle(), "Benvenuti");
  // The reply lists nicks in arbitrary order with their prefixes.
  Recv(":127.0.0.1 353 me = #chat :zed +Bob @me alice @Carl +al");
  Recv(":127.0.0.1 366 me #chat :End of NAMES list.");
  // Ops come first, then voiced users, then the rest, each group sorted without regard to case:
  // "@Carl @me", then "+al +Bob", then "alice zed".
  EXPECT_EQ(Names(*w), "@Carl @me +al +Bob alice zed");
  // The "@me" entry in the names reply is what grants the own op status, not any MODE line.
  EXPECT_TRUE(w->State().HasOwnModes("o"));
  // A MODE query for the channel goes out once the names list is complete.
  EXPECT_TRUE(Sent("MODE #chat"));
  Recv(":127.0.0.1 324 me #chat +tn");
  EXPECT_EQ(w->State().ChannelModes(), "tn");
  EXPECT_EQ(w->StatusText(0), "Stato canale: tn");
  // All six nicks of the reply are counted, and only the two with "@" count as ops.
  EXPECT_EQ(w->StatusText(2), "Persone: 6");
  EXPECT_EQ(w->StatusText(3), "Ops: 2");
}

// The names of the replies go into the list together, but before anything
// else that comes is looked at: a part between two replies finds its member.
TEST_F(DispatcherTest, NamesRepliesAreListedBeforeTheNextEvent) {
  ExecuteCommand(link, "", "/JOIN #chat");
  Recv(":me!user@127.0.0.1 JOIN :#chat");
  TChannelForm* w = Channel("#chat");
  ASSERT_NE(w, nullptr);
  Recv(":127.0.0.1 353 me = #chat :@me anna bruno");
  // The part arrives after the first reply was already listed, so bruno is found and removed
  // rather than added back later.
  Recv(":bruno!b@h PART #chat");
  Recv(":127.0.0.1 353 me = #chat :carla");
  Recv(":127.0.0.1 366 me #chat :End of NAMES list.");
  // bruno is gone and carla from the second reply is present.
  EXPECT_EQ(Names(*w), "@me anna carla");
  EXPECT_TRUE(w->State().HasOwnModes("o"));
}

TEST_F(DispatcherTest, JoinWithServerOpMark) {
  JoinChannel("#x");
  Recv(":bob!b@host JOIN :#x\x07o");
  TChannelForm* w = Channel("#x");
  ASSERT_NE(w, nullptr);
  // The mark after the control character in the JOIN grants op to the joining user.
  EXPECT_TRUE(link.Targets().IsUserOpIn("#x", "bob"));
  EXPECT_TRUE(Shows(w->View(), "127.0.0.1\x0F rende operatore\x03" "2 bob"));
  // The mark is stripped, so no target is made under the channel name with the mark attached.
  EXPECT_EQ(link.Targets().Find("#x\x07o"), nullptr);
}

TEST_F(DispatcherTest, OthersJoinPartQuitAndNick) {
  TChannelForm* w = JoinChannel("#x");
  Recv(":bob!b@host JOIN :#x");
  EXPECT_TRUE(Shows(w->View(), "***\x03" "2 bob\x0F (b@host) e' entrato su\x03" "2 #x"));
  // The user@host part of the prefix is stored as the member's address.
  EXPECT_EQ(w->State().Members().Find("bob")->Address, "b@host");
  const std::string renamed = "***^C2 bob^O ha cambiato pseudonimo in^C2 robert";
  EXPECT_EQ(RecvShown(":bob!b@host NICK :robert"),
            (std::vector<TShownLine>{{kServerWindowName, mcNick, renamed}, {"#x", mcNick, renamed}}));
  EXPECT_TRUE(w->State().Members().Find("robert"));
  EXPECT_FALSE(w->State().Members().Find("bob"));
  Recv(":robert!b@host PART #x :ciao");
  EXPECT_FALSE(w->State().Members().Find("robert"));
  EXPECT_TRUE(Shows(w->View(), "ha lasciato\x03" "2 #x\x0F (\x03" "2ciao\x0F)"));
  Recv(":carl!c@host JOIN :#x");
  // carl joins only so that his QUIT has a membership to remove.
  Recv(":carl!c@host QUIT :Ping timeout");
  EXPECT_FALSE(w->State().Members().Find("carl"));
  EXPECT_TRUE(Shows(w->View(), "ha lasciato IRC (\x03" "5Ping timeout"));
}

TEST_F(DispatcherTest, JoinPartAndQuitStayOutOfSightWhenNotWanted) {
  // With join/part/quit lines turned off, even the separate view stays empty and its panel stays
  // hidden.
  home.WriteFile("prefs.ini", "[Channels]\nShowJoinPartQuit=0\nSeparateMsgs=1\n");
  TChannelForm* w = JoinChannel("#x");
  Recv(":bob!b@host JOIN :#x");
  Recv(":bob!b@host QUIT :bye");
  EXPECT_FALSE(Shows(w->View(), "bob"));
  EXPECT_FALSE(Shows(w->JoinPartView(), "bob"));
  EXPECT_FALSE(w->JoinPartPanelVisible());
}

TEST_F(DispatcherTest, SeparateJoinPartView) {
  // Joins go to their own view, while ordinary messages stay in the main view.
  home.WriteFile("prefs.ini", "[Channels]\nSeparateMsgs=1\n");
  TChannelForm* w = JoinChannel("#x");
  Recv(":bob!b@host JOIN :#x");
  Recv(":bob!b@host PRIVMSG #x :ciao a tutti");
  EXPECT_TRUE(Shows(w->JoinPartView(), "e' entrato"));
  EXPECT_FALSE(Shows(w->View(), "e' entrato"));
  EXPECT_TRUE(Shows(w->View(), "ciao a tutti"));
  EXPECT_TRUE(w->JoinPartPanelVisible());
}

// Two connections, each with a "bob" in "#x" and a private conversation
// with "bob": the same nick on two networks is two people. What bob does
// on this connection (a quit, a new nick, going away) changes nothing of
// the other's windows.
TEST_F(DispatcherTest, WhatSomebodyDoesOnOneConnectionStaysThere) {
  FakeIrcServer otherServer;
  TIRCServerLink other;
  // The second link has its own fake server, so the same nicks and channel exist independently on
  // both.
  ASSERT_TRUE(RegisterLink(other, otherServer));
  for (TIRCServerLink* l : {&link, &other}) {
    ExecuteCommand(*l, "", "/JOIN #x");
    for (const char* line : {":me!user@127.0.0.1 JOIN :#x", ":127.0.0.1 353 me = #x :@me bob",
                             ":127.0.0.1 366 me #x :End of NAMES list.", ":bob!b@host PRIVMSG me :ciao"})
      l->Post(std::make_unique<TIRCEvent>(line, false));
  }
  auto* otherChannel = static_cast<TChannelForm*>(other.Targets().TargetWindow("#x"));
  auto* otherQuery = static_cast<TChatForm*>(other.Targets().TargetWindow("bob"));
  ASSERT_NE(otherChannel, nullptr);
  ASSERT_NE(otherQuery, nullptr);
  // Counts taken now let the later checks catch any line added to the other link's windows.
  const int channelLines = otherChannel->View().Count(), queryLines = otherQuery->View().Count();
  auto otherBob = [&] { return otherChannel->State().Members().Find("bob"); };

  Recv(":bob!b@host AWAY :a pranzo");
  ASSERT_NE(otherBob(), nullptr);
  // The AWAY received on this link leaves the other link's bob not away.
  EXPECT_FALSE(otherBob()->Away);
  Recv(":bob!b@host NICK :roberto");
  EXPECT_NE(otherBob(), nullptr);
  // The rename on this link does not move the other link's query window to "roberto".
  EXPECT_EQ(other.Targets().TargetWindow("bob"), otherQuery);
  // bob takes his old nick back so that the QUIT below matches both links' "bob".
  Recv(":roberto!b@host NICK :bob");
  Recv(":bob!b@host QUIT :bye");
  EXPECT_NE(otherBob(), nullptr);
  EXPECT_EQ(otherChannel->View().Count(), channelLines);
  EXPECT_EQ(otherQuery->View().Count(), queryLines);

  // On its own connection the quit is shown where bob was known.
  Recv(":bob!b@host PRIVMSG me :di nuovo");
  // The private message above opened a query window on this link.
  TChatForm* query = Window("bob");
  ASSERT_NE(query, nullptr);
  Recv(":bob!b@host QUIT :bye");
  EXPECT_TRUE(Shows(query->View(), "ha lasciato IRC"));
  // A QUIT adds a line to the query window but leaves the window open.
  EXPECT_NE(Window("bob"), nullptr);  // query windows stay
}

TEST_F(DispatcherTest, NickChangeOfAQueryPartnerRenamesTheTarget) {
  Recv(":bob!b@host PRIVMSG me :ciao");
  TChatForm* query = Window("bob");
  Recv(":bob!b@host NICK :robert");
  // The same window object is now found under the new nick.
  EXPECT_EQ(Window("robert"), query);
  EXPECT_EQ(query->Target(), "robert");
  Recv(":robert!b@host PRIVMSG me :sono io");
  EXPECT_EQ(Window("robert"), query);
  EXPECT_TRUE(Shows(query->View(), "sono io"));
}

TEST_F(DispatcherTest, NickChangeInAChannelKeepsTheChannelName) {
  JoinChannel("#x");
  Recv(":bob!b@host JOIN :#x");
  Recv(":bob!b@host NICK :robert");
  EXPECT_NE(Channel("#x"), nullptr);
  // Only query partners are renamed as targets; a channel member's new nick creates no target.
  EXPECT_EQ(link.Targets().Find("robert"), nullptr);
}

TEST_F(DispatcherTest, OwnNickChange) {
  EXPECT_EQ(RecvShown(":me!user@host NICK :mario"),
            (std::vector<TShownLine>{{kServerWindowName, mcOwnNick, "*** Il tuo pseudonimo e'^C2 mario"}}));
  EXPECT_EQ(link.CurrentNick(), "mario");
  // The own NICK updates both the current nick and the first nick, so a later reconnect would use
  // "mario".
  EXPECT_EQ(link.FirstNick(), "mario");
}

TEST_F(DispatcherTest, ModesOnTheUserInAChannel) {
  TChannelForm* w = JoinChannel("#x", false);
  Recv(":bob!b@host JOIN :#x");
  Recv(":op!o@host MODE #x +o me");
  EXPECT_TRUE(w->State().HasOwnModes("o"));
  EXPECT_EQ(w->StatusText(4), "\x02Sei stato oppato da \x03" "2op");
  Recv(":op!o@host MODE #x +v me");
  // Receiving +v while already op leaves only "o".
  EXPECT_EQ(w->State().OwnModes(), "o");  // op and voice never together
  Recv(":op!o@host MODE #x -o+v me me");
  // Modes are paired with arguments in order: -o takes the first "me" and +v the second.
  EXPECT_EQ(w->State().OwnModes(), "v");
  Recv(":op!o@host MODE #x +o-v bob bob");
  EXPECT_TRUE(link.Targets().IsUserOpIn("#x", "bob"));
  EXPECT_FALSE(link.Targets().IsUserVoicedIn("#x", "bob"));
  EXPECT_TRUE(Shows(w->View(), "rende operatore\x03" "2 bob"));
  // A ban mask matching the own nick is recorded as an own "b" mode and reported in status field
  // 4.
  Recv(":op!o@host MODE #x +b me!*@*");
  EXPECT_TRUE(w->State().HasOwnModes("b"));
  EXPECT_EQ(w->StatusText(4), "\x03" "4\x02Sei stato bannato da \x03" "2op");
  Recv(":op!o@host MODE #x +nt");
  EXPECT_TRUE(Shows(w->View(), "*** \x03" "2op\x0F changes mode [\x02+nt\x0F] on \x03" "2#x"));
  EXPECT_EQ(w->State().ChannelModes(), "nt");
}

TEST_F(DispatcherTest, OpToolsFollowTheOpStatusUnlessTheUserKeepsThemHidden) {
  struct Case {
    const char* prefs;
    bool shownWhenOp;
  };
  // With no preference the tools stay hidden even for an op; OPToolsNoShow=0 is needed to show
  // them.
  const Case cases[] = {{"", false}, {"[Channels]\nOPToolsNoShow=0\n", true}};  // hidden unless asked
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefs);
    home.WriteFile("prefs.ini", c.prefs);
    // Each case joins a fresh channel, because the windows of earlier cases remain open.
    const std::string channel = "#t" + std::to_string(++n);
    TChannelForm* w = JoinChannel(channel, false);
    EXPECT_FALSE(w->OpToolsVisible());
    Recv(":op!o@host MODE " + channel + " +o me");
    EXPECT_EQ(w->OpToolsVisible(), c.shownWhenOp);
    Recv(":op!o@host MODE " + channel + " -o me");
    // Losing op hides the tools in both cases.
    EXPECT_FALSE(w->OpToolsVisible());
  }
}

TEST_F(DispatcherTest, UserModeChangesTheCaption) {
  Recv(":me MODE me :+i");
  EXPECT_EQ(link.UserModes(), "i");
  // The caption carries the user modes in parentheses after the nick.
  EXPECT_EQ(link.ServerWindow().Caption(), "me (i) su TestNet [127.0.0.1]");
  Recv(":me MODE me :-i+w");
  // "-i+w" applied to "i" removes i and adds w.
  EXPECT_EQ(link.UserModes(), "w");
}

// Kicked, the user keeps the window with the conversation and the reason;
// it shows it was left, and the user rejoins from it (or it rejoins by
// itself, when so set).
TEST_F(DispatcherTest, KickOfTheUser) {
  struct Case {
    const char* prefs;
    bool rejoins;
  };
  for (const Case& c : {Case{"", false}, Case{"[Channels]\nRejoinWhenKicked=1\n", true}}) {
    SCOPED_TRACE(c.prefs);
    home.WriteFile("prefs.ini", c.prefs);
    TChannelForm* window = JoinChannel("#k");
    Recv(":anna!a@host JOIN :#k");
    // The mark is taken after JoinChannel, so its JOIN is not mistaken for a rejoin.
    const std::size_t beforeKick = SentMark();  // the JOIN of JoinChannel is not the rejoin
    const std::vector<TShownLine> shown = RecvShown(":op!o@host KICK #k me :fuori");
    const std::string kicked = "***^C2 me^O e' stato espulso da^C2 op^O su^C2 #k^O (fuori^O)";
    std::vector<TShownLine> expected = {{kServerWindowName, mcKick, kicked}, {"#k", mcKick, kicked}};
    // Only the last shown line differs between the two cases: an automatic-rejoin notice, or
    // instructions to type /join.
    if (c.rejoins) expected.push_back({"#k", mcInfo, "*** Attempting automatic rejoin to ^C2#k"});
    else expected.push_back({"#k", mcInfo, "*** Sei stato espulso da^C2 op^O (fuori^O). Per rientrare scrivi /join"});
    EXPECT_EQ(shown, expected);
    // The kick keeps the same window instead of closing it.
    ASSERT_EQ(Channel("#k"), window);
    if (c.rejoins) {
      EXPECT_TRUE(SentAfter(beforeKick, "JOIN #k"));
      // The target is removed so that the next case's JoinChannel starts without a window for #k.
      link.Targets().RemoveTarget("#k");
      continue;
    }
    EXPECT_FALSE(SentNow("JOIN #k", beforeKick));
    EXPECT_FALSE(window->State().Joined());
    // The user list is emptied on the kick, even though the window stays.
    EXPECT_EQ(window->UserList().Count(), 0);
    EXPECT_EQ(window->StatusText(0), "Non sei nel canale");
    // The rejoin item exists only while the window is not joined; it disappears after the rejoin.
    ASSERT_NE(FindPopupItem(TChannelMenus(*window, link).ChannelPopup(), "CHN_Rejoin"), nullptr);

    // "/join" alone in the window joins that channel again, in that window.
    window->SendText("/join");
    // A bare /join typed in the window sends a JOIN for that window's channel.
    EXPECT_TRUE(SentAfter(beforeKick, "JOIN #k"));
    Recv(":me!u@host JOIN :#k");
    Recv(":127.0.0.1 353 me = #k :me @op");
    Recv(":127.0.0.1 366 me #k :End of NAMES list");
    // The server's JOIN is matched to the kicked window instead of opening a new one.
    EXPECT_EQ(Channel("#k"), window);
    EXPECT_TRUE(window->State().Joined());
    EXPECT_EQ(window->UserList().Count(), 2);
    EXPECT_EQ(FindPopupItem(TChannelMenus(*window, link).ChannelPopup(), "CHN_Rejoin"), nullptr);
    link.Targets().RemoveTarget("#k");
  }
}

// Closing the window of a channel the user was kicked from leaves nothing
// to part.
TEST_F(DispatcherTest, AKickedWindowClosesWithoutAPart) {
  TChannelForm* window = JoinChannel("#k");
  Recv(":op!o@host KICK #k me :fuori");
  // The mark leaves out the JOIN from JoinChannel, so only output caused by Close is checked.
  const std::size_t mark = SentMark();
  // After a kick, Close removes the target without sending a PART.
  window->Close();
  EXPECT_EQ(Channel("#k"), nullptr);
  EXPECT_FALSE(SentNow("PART", mark));
}

TEST_F(DispatcherTest, TopicChange) {
  TChannelForm* w = JoinChannel("#x");
  Recv(":bob!b@host TOPIC #x :Nuovo argomento");
  EXPECT_EQ(w->Subtitle(), "Nuovo argomento");
  EXPECT_TRUE(Shows(w->View(), "cambia il topic di #x in: \"\x03" "10Nuovo argomento\x0F\""));
}

TEST_F(DispatcherTest, InviteIsShownAndAskedLater) {
  EXPECT_EQ(RecvShown(":bob!b@host INVITE me :#segreto"),
            (std::vector<TShownLine>{{kServerWindowName, mcInvite, "^C2^Bbob^O ti invita sul canale ^B#segreto"}}));
  // The invitation question is deferred to the idle queue; the recorded UI is set to accept before
  // the pending commands run.
  RecordedUIServices().acceptInvitations = true;
  IdleCommands().ExecutePending();
  // The question carries the channel and then the inviter.
  EXPECT_EQ(RecordedUIServices().invitations, (std::vector<std::string>{"#segreto bob"}));
  EXPECT_TRUE(Sent("JOIN #segreto"));
}

TEST_F(DispatcherTest, ChannelAndPrivateMessages) {
  // The highlight word "pizza" matches "PIZZA" in the message below, so matching ignores case.
  home.WriteFile("prefs.ini", "[Facilities]\nEvidenceActive=1\nEvidenceWords=pizza\n");
  TChannelForm* w = JoinChannel("#x");
  Recv(":bob!b@host PRIVMSG #x :ciao");
  EXPECT_EQ(w->View().Line(0).Category(), 1);
  EXPECT_EQ(w->View().Line(0).Text(), "<\x03" "2bob\x0F> ciao");
  Recv(":bob!b@host PRIVMSG #x :chi vuole la PIZZA?");
  EXPECT_EQ(w->View().Line(0).Category(), 26);
  // The highlighted message raises the window's news level to a different value than a plain
  // message.
  EXPECT_EQ(w->NewsLevel(), 3);
  w->SendText("risposta mia");
  EXPECT_TRUE(Sent("PRIVMSG #x :risposta mia"));
  // The own text is echoed at once into the channel view, with the own nick.
  EXPECT_EQ(w->View().Line(0).Text(), "<\x03" "2me\x0F> risposta mia");
  // /QUERY sends the text after the colon and opens a window for anna.
  ExecuteCommand(link, "", "/QUERY anna :ciao anna");
  EXPECT_TRUE(Sent("PRIVMSG anna :ciao anna"));
  ASSERT_NE(Window("anna"), nullptr);
  EXPECT_TRUE(Shows(Window("anna")->View(), "<\x03" "2me\x0F> ciao anna"));
}

TEST_F(DispatcherTest, NoticesFollowTheirSettings) {
  // The beep count is read first so the check below measures only this notice.
  const int beeps = platform::BeepCount();
  // The server window is off by default and no window is active: shown nowhere.
  EXPECT_EQ(RecvShown(":bob!b@host NOTICE me :attento"), std::vector<TShownLine>{});
  // A notice beeps even when it is shown in no window.
  EXPECT_EQ(platform::BeepCount(), beeps + 1);
  home.WriteFile("prefs.ini", "[Notice]\nNoticeInServerWnd=1\n");
  EXPECT_EQ(RecvShown(":bob!b@host NOTICE #x :a tutti"),
            (std::vector<TShownLine>{{kServerWindowName, mcNotice, "-^C2bob:#x^O- a tutti"}}));
}

TEST_F(DispatcherTest, ErrorAndWallops) {
  EXPECT_EQ(RecvShown("ERROR :Closing Link"),
            (std::vector<TShownLine>{{kServerWindowName, mcError, "^B- ERRORE: ^OClosing Link"}}));
  EXPECT_EQ(RecvShown(":oper WALLOPS :attenzione"),
            (std::vector<TShownLine>{{kServerWindowName, mcWallops, "- WALLOPS[^C2oper^O] - attenzione"}}));
}

TEST_F(DispatcherTest, TheLagProbeIsAnsweredAndMeasured) {
  // The probe carries the program's clock in milliseconds: the lag is the
  // real round trip, not a difference of whole seconds.
  platform::SetFakeClock(1700000000, 5000);
  // Starting the timers sends the lag probe right away, stamped with the millisecond clock value
  // 5000.
  link.Presence().StartTimers();
  ASSERT_TRUE(Sent("PRIVMSG me :\x01PING 5000\x01"));
  // The own probe is answered and reported nowhere.
  EXPECT_EQ(RecvShown(":me!user@h PRIVMSG me :\x01PING 5000\x01"), std::vector<TShownLine>{});
  EXPECT_TRUE(Sent("NOTICE me :\x01PING 5000\x01"));
  platform::AdvanceFakeClock(187);
  Recv(":me!user@h NOTICE me :\x01PING 5000\x01");
  // The answer arrives 187 ms after the stamp 5000, so the lag is 187.
  EXPECT_EQ(link.Presence().Lag(), 187);
  EXPECT_EQ(link.ServerWindow().StatusText(1), "LAG: 187 millisecondi");
  Recv(":me!user@h NOTICE me :\x01PING 5100\x01");
  // Stamp 5100 against the clock at 5187 gives 87; averaged with 187 this yields (187 + 87) / 2 =
  // 137.
  EXPECT_EQ(link.Presence().Lag(), 137);  // averaged with the last one
  // A stamp from the future, or no stamp, is not ours.
  Recv(":me!user@h NOTICE me :\x01PING 999999\x01");
  Recv(":me!user@h NOTICE me :\x01PING\x01");
  // The stamp 999999 lies past the clock's 5187, and the bare PING has no stamp; neither changes
  // the lag.
  EXPECT_EQ(link.Presence().Lag(), 137);
  // Other clients stamp whole seconds.
  EXPECT_EQ(RecvShown(":bob!b@h NOTICE me :\x01PING 1699999997\x01"),
            (std::vector<TShownLine>{
                {kServerWindowName, mcCtcpReply, "^C4[^C2bob^O risposta PING^C4]^O ^C3 3 secondi"}}));
}

// The words the pipeline makes MODE and CTCP messages into (OP, BAN, CTCP,
// UMODE...) are no commands of the protocol: a server line that carries one
// is an unknown command, shown in the server window and changing nothing.
// Each row pairs such a line with a real line the pipeline turns into the
// same word, which does take effect where the row says: the checks would
// see a forged line that took effect.
TEST_F(DispatcherTest, ThePipelinesOwnWordsFromTheServerAreUnknownCommands) {
  // bob joins next so that op, voice and names changes on him are visible in the state snapshot.
  TChannelForm* w = JoinChannel("#c", false);
  ASSERT_NE(w, nullptr);
  Recv(":bob!b@host JOIN :#c");
  enum Effect { kState, kSent, kShown };  // what the real line changes
  struct Case {
    const char* forged;
    const char* shown;  // in the server window, as any unknown command
    const char* real;
    Effect effect = kState;
  };
  const Case cases[] = {
      {":x OP #c bob", "[^C4RUD:^C2OP^O] bob", ":x MODE #c +o bob"},
      {":x DEOP #c bob", "[^C4RUD:^C2DEOP^O] bob", ":x MODE #c -o bob"},
      {":x VOICE #c bob", "[^C4RUD:^C2VOICE^O] bob", ":x MODE #c +v bob"},
      {":x DEVOICE #c bob", "[^C4RUD:^C2DEVOICE^O] bob", ":x MODE #c -v bob"},
      {":x op #c me", "[^C4RUD:^C2op^O] me", ":x MODE #c +o me"},
      {":x BAN #c me!*@*", "[^C4RUD:^C2BAN^O] me!*@*", ":x MODE #c +b me!*@*"},
      {":x UNBAN #c me!*@*", "[^C4RUD:^C2UNBAN^O] me!*@*", ":x MODE #c -b me!*@*"},
      {":x EXCEPTBAN #c me!*@*", "[^C4RUD:^C2EXCEPTBAN^O] me!*@*", ":x MODE #c +e me!*@*"},
      {":x UNEXCEPTBAN #c me!*@*", "[^C4RUD:^C2UNEXCEPTBAN^O] me!*@*", ":x MODE #c -e me!*@*"},
      {":x PERMINVITE #c me!*@*", "[^C4RUD:^C2PERMINVITE^O] me!*@*", ":x MODE #c +I me!*@*"},
      {":x UNPERMINVITE #c me!*@*", "[^C4RUD:^C2UNPERMINVITE^O] me!*@*", ":x MODE #c -I me!*@*"},
      {":x CLIMIT #c 10", "[^C4RUD:^C2CLIMIT^O] 10", ":x MODE #c +l 10"},
      {":x CUNLIMIT #c", "[^C4RUD:^C2CUNLIMIT^O] ", ":x MODE #c -l"},
      {":x CKEY #c pw", "[^C4RUD:^C2CKEY^O] pw", ":x MODE #c +k pw"},
      {":x CUNKEY #c pw", "[^C4RUD:^C2CUNKEY^O] pw", ":x MODE #c -k pw"},
      {":x CMODE #c +m", "[^C4RUD:^C2CMODE^O] +m", ":x MODE #c +m"},
      {":x UMODE me +i", "[^C4RUD:^C2UMODE^O] +i", ":me MODE me :+i"},
      {":x CTCP me :VERSION", "[^C4RUD:^C2CTCP^O] VERSION", ":bob!b@h PRIVMSG me :\x01VERSION\x01", kSent},
      {":x CTCP #c ACTION saluta", "[^C4RUD:^C2CTCP^O] ACTION saluta", ":bob!b@h PRIVMSG #c :\x01" "ACTION saluta\x01", kShown},
      {":x CTCPREPLY me VERSION x 1", "[^C4RUD:^C2CTCPREPLY^O] VERSION x 1", ":bob!b@h NOTICE me :\x01VERSION x 1\x01", kShown},
  };
  // The snapshot covers own modes, channel modes, the names list, status field 4, user modes and
  // the server caption, so any effect of a MODE-like line shows up as a difference.
  auto state = [&] {
    return std::vector<std::string>{w->State().OwnModes(), w->State().ChannelModes(), Names(*w), w->StatusText(4), link.UserModes(),
                                    link.ServerWindow().Caption()};
  };
  // Anything beyond the server window's plain information lines.
  auto showsEffect = [](const std::vector<TShownLine>& shown) {
    // Any line outside the server window, or outside the info category, counts as an effect.
    for (const TShownLine& line : shown)
      if (line.window != kServerWindowName || line.category != mcInfo) return true;
    return false;
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.forged);
    const std::vector<std::string> before = state();
    std::size_t mark = SentMark();
    // The forged line is shown once, as an unknown command, in the server window.
    EXPECT_EQ(RecvShown(c.forged), (std::vector<TShownLine>{{kServerWindowName, mcInfo, c.shown}}));
    // The forged line leaves every value of the snapshot as it was and sends nothing.
    EXPECT_EQ(state(), before);
    EXPECT_EQ(SentSince(mark), std::vector<std::string>{});

    const std::vector<std::string> beforeReal = state();
    mark = SentMark();
    // The real line is taken after the forged one, so it also shows that the state could have
    // changed.
    const bool shown = showsEffect(RecvShown(c.real));
    const bool changed = state() != beforeReal, sent = !SentSince(mark).empty();
    // The row's Effect decides which check applies: state changes for MODE lines, output for a
    // CTCP request that gets a reply, or a shown line for an action or a CTCP reply.
    EXPECT_TRUE(c.effect == kState ? changed : c.effect == kSent ? sent : shown) << c.real;
  }
}
