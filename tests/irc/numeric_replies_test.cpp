#include <gtest/gtest.h>

#include "config/global_data.h"
#include "irc/commands/command_interpreter.h"
#include "irc/protocol/presence.h"
#include "irc/state/target_list.h"
#include "net/sockets.h"
#include "platform/clock.h"
#include "platform/idle_queue.h"
#include "support//link_fixture.h"
#include "support/test_app.h"
#include "text/message_categories.h"

using NumericRepliesTest = LinkFixture;

namespace {

// One server line and every line the windows store because of it, in the
// order of TLineWatch: the server window first, then the target windows.
struct ReplyCase {
  const char* line;
  std::vector<TShownLine> shown;
};

const std::string kServer = kServerWindowName;

}  // namespace

// Replies that concern no open window: where they land, in which category
// and with what text. The sessions recorded from ngircd and 2.11 cover more
// of them in their golden files; these are the rest and the edge cases.
TEST_F(NumericRepliesTest, RepliesWithNoConversationWindowOpen) {
  ScopedTimeZone zone("UTC");
  const ReplyCase cases[] = {
      {":s 221 me +iw", {{kServer, mcMode, "*** Il tuo MODE sul server \\xC3\\xA8:^C2 +iw"}}},
      {":s 367 me #x a!*@* op 123", {{kServer, mcReply, "^B#x^B a!*@* op 123"}}},
      {":s 368 me #x :End of Channel Ban List", {{kServer, mcReply, "^B#x^B End of Channel Ban List"}}},
      {":s 346 me #x i!*@* op 123", {{kServer, mcReply, "^B#x^B i!*@* op 123"}}},
      {":s 347 me #x :End of Channel Invite List", {{kServer, mcReply, "^B#x^B End of Channel Invite List"}}},
      {":s 348 me #x e!*@*", {{kServer, mcReply, "^B#x^B e!*@*"}}},
      {":s 349 me #x :End of Channel Exception List", {{kServer, mcReply, "^B#x^B End of Channel Exception List"}}},
      {":s 301 me bob :a pranzo", {{kServer, mcInfo, "^C3*** ^C2bob^C3 is away: ^Oa pranzo"}}},
      // ngircd and 2.11 both send the nick before the channel.
      // Servers send the nick before the channel; the old order is read too.
      {":s 341 me bob #x", {{kServer, mcReply, "*** ^C2bob^O \\xC3\\xA8 stato invitato su ^C2#x"}}},
      {":s 341 me #x bob", {{kServer, mcReply, "*** ^C2bob^O \\xC3\\xA8 stato invitato su ^C2#x"}}},
      {":s 331 me #x :No topic is set", {{kServer, mcReply, "- #x: No topic is set"}}},
      {":s 353 me = #y :a b", {{kServer, mcReply, "- ^B#y^O: a b"}}},
      {":s 366 me #y :End of NAMES list.", {{kServer, mcReply, "- ^B#y^O: End of NAMES list."}}},
      {":s 311 me bob b host * :Bob Rossi",
       {{kServer, mcReply, "- ^B^C2bob^O: \\xC3\\xA8 ^C10b@host (^C3Bob Rossi^O)"}}},
      {":s 314 me bob b host * :Bob Rossi", {{kServer, mcReply, "- ^B^C2bob^O: era ^C10b@host (^C3Bob Rossi^O)"}}},
      {":s 313 me bob :is an IRC operator", {{kServer, mcReply, "- ^B^C2bob^O: ^C10is an IRC operator"}}},
      {":s 312 me bob irc.x :Server X", {{kServer, mcReply, "- ^B^C2bob^O: sul server ^C10irc.x (^C3Server X^O)"}}},
      {":s 317 me bob 3725 :seconds idle",
       {{kServer, mcReply, "- ^B^C2bob^O: in idle da ^C101 ora, 2 minuti, 5 secondi"}}},
      {":s 319 me bob :@#a #b", {{kServer, mcReply, "- ^B^C2bob^O: sui canali ^C10@#a #b"}}},
      {":s 369 me bob :End of WHOWAS", {{kServer, mcReply, "- ^B^C2bob^O: End of WHOWAS"}, {kServer, mcReply, "-"}}},
      {":s 303 me :anna bob", {{kServer, mcReply, "- ^B^C2anna bob^O sono su^C10 TestNet"}}},
      {":s 303 me :anna", {{kServer, mcReply, "- ^B^C2anna^O \\xC3\\xA8 su^C10 TestNet"}}},
      {":s 303 me :", {}},  // nobody is on
      {":s 302 me :bob*=+b@host", {{kServer, mcReply, "*** ^C2bob^O is ^C10b@host"}}},
      {":s 375 me :- s Message of the Day -", {{kServer, mcReply, "- - s Message of the Day -"}}},
      {":s 372 me :- Benvenuti", {{kServer, mcReply, "- - Benvenuti"}}},
      {":s 377 me :- Altro testo", {{kServer, mcReply, "- - Altro testo"}}},
      {":s 251 me :There are 3 users", {{kServer, mcInfo, "- There are 3 users"}}},
      {":s 252 me 2 :operator(s) online", {{kServer, mcInfo, "- 2 operator(s) online"}}},
      {":s 253 me 1 :unknown connection(s)", {{kServer, mcInfo, "- 1 unknown connection(s)"}}},
      {":s 254 me 4 :channels formed", {{kServer, mcInfo, "- 4 channels formed"}}},
      {":s 255 me :I have 3 clients and 1 servers", {{kServer, mcInfo, "- I have 3 clients and 1 servers"}}},
      {":s 256 me s :Administrative info", {{kServer, mcInfo, "- s Administrative info"}}},
      {":s 257 me :Citta'", {{kServer, mcInfo, "- Citta'"}}},
      {":s 258 me :Sala macchine", {{kServer, mcInfo, "- Sala macchine"}}},
      {":s 259 me :admin@s", {{kServer, mcInfo, "- admin@s"}, {kServer, mcInfo, "-"}}},
      {":s 265 me :Current local users: 3", {{kServer, mcInfo, "- Current local users: 3"}}},
      {":s 266 me :Current global users: 9", {{kServer, mcInfo, "- Current global users: 9"}}},
      {":s 321 me Channel :Users  Name", {}},
      {":s 322 me #chat 7 :Parliamo", {{kServer, mcInfo, "- Canale[^C5   7^O]: ^B^C2#chat^O Topic: ^C3^BParliamo"}}},
      {":s 322 me #vuoto 12345 :", {{kServer, mcInfo, "- Canale[^C512345^O]: ^B^C2#vuoto"}}},
      {":s 323 me :End of LIST", {{kServer, mcInfo, "- End of LIST"}, {kServer, mcInfo, "-"}}},
      {":s 364 me hub.x leaf.x :2 Il server",
       {{kServer, mcInfo, "- | |-^C4[^C2hub.x^O:^C2leaf.x^C4] ^OIl server"}}},
      {":s 364 me hub.x hub.x :0 Radice", {{kServer, mcInfo, "- ^C4[^C2hub.x^O:^C2hub.x^C4] ^ORadice"}}},
      {":s 364 me hub.x leaf.x :1 Foglia", {{kServer, mcInfo, "- |-^C4[^C2hub.x^O:^C2leaf.x^C4] ^OFoglia"}}},
      {":s 364 me hub.x leaf.x :Senza numero",
       {{kServer, mcInfo, "- ^C4[^C2hub.x^O:^C2leaf.x^C4] ^OSenza numero"}}},
      // The mask comes before the text and is shown with it, as received.
      {":s 365 me * :End of LINKS list", {{kServer, mcInfo, "- * :End of LINKS list"}, {kServer, mcInfo, "-"}}},
      {":s 401 me ghost :No such nick", {{kServer, mcErrorReply, "^B^C2ghost^O: No such nick"}}},
      {":s 406 me ghost :There was no such nickname", {{kServer, mcErrorReply, "^B^C2ghost^O: There was no such nickname"}}},
      {":s 403 me #nessuno :No such channel", {{kServer, mcErrorReply, "^B^C2#nessuno^O: No such channel"}}},
      {":s 407 me #doppio :Duplicate recipients", {{kServer, mcErrorReply, "^B^C2#doppio^O: Duplicate recipients"}}},
      {":s 471 me #pieno :Cannot join channel (+l)", {{kServer, mcErrorReply, "^B^C2#pieno^O: Cannot join channel (+l)"}}},
      {":s 473 me #chiuso :Cannot join channel (+i)", {{kServer, mcErrorReply, "^B^C2#chiuso^O: Cannot join channel (+i)"}}},
      {":s 474 me #vietato :Cannot join channel (+b)", {{kServer, mcErrorReply, "^B^C2#vietato^O: Cannot join channel (+b)"}}},
      {":s 475 me #chiave :Cannot join channel (+k)", {{kServer, mcErrorReply, "^B^C2#chiave^O: Cannot join channel (+k)"}}},
      // From the server of the link: no desynch mark, and no channel window for the hint.
      {":127.0.0.1 404 me #y :Cannot send to channel", {{kServer, mcErrorReply, "^B^C2#y^O: Cannot send to channel"}}},
      {":127.0.0.1 442 me #y :You're not on that channel",
       {{kServer, mcErrorReply, "^B^C2#y^O: You're not on that channel"}}},
      {":127.0.0.1 482 me #y :You're not channel operator",
       {{kServer, mcErrorReply, "^B^C2#y^O: You're not channel operator"}}},
      {":s 443 me bob #x :is already on channel", {{kServer, mcErrorReply, "^B^C2bob^O is already on channel #x"}}},
      // Everything else, and a known reply addressed to another nick, falls through.
      {":s 001 me :Welcome to IRC", {{kServer, mcInfo, "[^C4RUD:^C2001^O] Welcome to IRC"}}},
      {":s 422 me :MOTD File is missing", {{kServer, mcInfo, "[^C4RUD:^C2422^O] MOTD File is missing"}}},
      {":s 372 other :- not for me", {{kServer, mcInfo, "[^C4RUD:^C2372^O] - not for me"}}},
      {":s 221 other +i", {{kServer, mcInfo, "[^C4RUD:^C2221^O] +i"}}},
      {":s 311 other bob b host * :Bob", {{kServer, mcInfo, "[^C4RUD:^C2311^O] bob b host * :Bob"}}},
      {":s 301 other bob :via", {{kServer, mcInfo, "[^C4RUD:^C2301^O] bob :via"}}},
  };
  for (const ReplyCase& c : cases) EXPECT_EQ(RecvShown(c.line), c.shown) << c.line;
  EXPECT_EQ(link.UserModes(), "iw");
  EXPECT_EQ(link.Targets().Count(), 0);  // no reply opened a window
}

// Each message to an away user brings the same 301 again: a person's away
// message is shown once, and again only when it changes. Nicks compare in
// IRC case; a who-is the user asked for always says it.
TEST_F(NumericRepliesTest, AnAwayMessageIsShownOnceUntilItChanges) {
  const TShownLine away{kServer, mcInfo, "^C3*** ^C2luca^C3 is away: ^Ofuori"};
  const TShownLine changed{kServer, mcInfo, "^C3*** ^C2luca^C3 is away: ^Oa cena"};
  const ReplyCase cases[] = {
      {":s 301 me luca :fuori", {away}},
      {":s 301 me luca :fuori", {}},
      {":s 301 me LUCA :fuori", {}},
      {":s 301 me luca :a cena", {changed}},
      {":s 301 me luca :a cena", {}},
      {":s 301 me anna :fuori", {{kServer, mcInfo, "^C3*** ^C2anna^C3 is away: ^Ofuori"}}},
      {":s 301 me anna :fuori", {}},
      {":s 301 me rob{x} :via", {{kServer, mcInfo, "^C3*** ^C2rob{x}^C3 is away: ^Ovia"}}},
      {":s 301 me ROB[X] :via", {}},
      // Asked for: shown whatever was shown before.
      {":s 311 me luca l host * :Luca", {{kServer, mcReply, "- ^B^C2luca^O: \\xC3\\xA8 ^C10l@host (^C3Luca^O)"}}},
      {":s 301 me luca :a cena", {changed}},
      {":s 318 me luca :End of WHOIS list", {{kServer, mcReply, "- ^B^C2luca^O: End of WHOIS list"}, {kServer, mcReply, "-"}}},
      {":s 301 me luca :a cena", {}},
  };
  for (const ReplyCase& c : cases) EXPECT_EQ(RecvShown(c.line), c.shown) << c.line;
  // A new connection knows nothing of the last one's away users.
  link.Reset();
  EXPECT_EQ(RecvShown(":s 301 me luca :a cena"), std::vector<TShownLine>{changed});
}

TEST_F(NumericRepliesTest, RepliesAboutAnOpenChannel) {
  TChannelForm* w = JoinChannel("#x");
  const ReplyCase cases[] = {
      {":s 324 me #x +tnl 5", {}},  // the modes go to the window's state, not to its text
      {":s 331 me #x :No topic is set", {{kServer, mcReply, "- #x: No topic is set"}}},
      {":s 367 me #x a!*@* op 123", {{kServer, mcReply, "^B#x^B a!*@* op 123"}}},
      {":s 353 me = #x :a b", {{kServer, mcReply, "- ^B#x^O: a b"}}},  // no join waits for it
      {":127.0.0.1 404 me #x :Cannot send to channel", {{kServer, mcErrorReply, "^B^C2#x^O: Cannot send to channel"}}},
  };
  for (const ReplyCase& c : cases) EXPECT_EQ(RecvShown(c.line), c.shown) << c.line;
  EXPECT_EQ(w->State().ChannelModes(), "tnl");
  EXPECT_EQ(Names(*w), "@me");
  EXPECT_EQ(w->StatusText(4), "\x03" "4Errore! \x02\x03" "2#x\x0F: Cannot send to channel");
}

TEST_F(NumericRepliesTest, IdleLineAloneOrWithTheSignOnTime) {
  ScopedTimeZone zone("UTC");
  EXPECT_EQ(RecvShown(":s 317 me bob 5 :seconds idle"),
            (std::vector<TShownLine>{{kServer, mcReply, "- ^B^C2bob^O: in idle da ^C105 secondi"}}));
  EXPECT_EQ(RecvShown(":s 317 me bob 5 1700000000 :seconds idle, signon time"),
            (std::vector<TShownLine>{
                {kServer, mcReply, "- ^B^C2bob^O: in idle da ^C105 secondi"},
                {kServer, mcReply, "- ^B^C2bob^O: connesso da ^C10marted\\xC3\\xAC 14 novembre 2023 22:13:20"}}));
}

TEST_F(NumericRepliesTest, EndOfWhoisAddsASeparatorLine) {
  EXPECT_EQ(RecvShown(":s 318 me bob :End of WHOIS list."),
            (std::vector<TShownLine>{{kServer, mcReply, "- ^B^C2bob^O: End of WHOIS list."}, {kServer, mcReply, "-"}}));
}

TEST_F(NumericRepliesTest, TopicRepliesGoToTheChannelWhenItExists) {
  ScopedTimeZone zone("UTC");
  JoinChannel("#x");
  const ReplyCase cases[] = {
      {":s 332 me #x :Il topic: con i due punti",
       {{kServer, mcTopic, "-^C2 #x^O topic: \"Il topic: con i due punti\""},
        {"#x", mcTopic, "***^C2 #x^O topic: \"Il topic: con i due punti\""}}},
      {":s 332 me #altro :Nessuna finestra", {{kServer, mcTopic, "-^C2 #altro^O topic: \"Nessuna finestra\""}}},
      {":s 333 me #x bob 1700000000",
       {{kServer, mcTopic, "-^C2 #x^O topic set by^C2 bob^O marted\\xC3\\xAC 14 novembre 2023 22:13:20"},
        {"#x", mcTopic, "***^C2 #x^O topic set by^C2 bob^O marted\\xC3\\xAC 14 novembre 2023 22:13:20"}}},
      {":s 333 me #altro bob 1700000000",
       {{kServer, mcTopic, "-^C2 #altro^O topic set by^C2 bob^O marted\\xC3\\xAC 14 novembre 2023 22:13:20"}}},
      {":s 329 me #x 1700000000", {{"#x", mcTopic, "*** Channel^C2 #x^O created marted\\xC3\\xAC 14 novembre 2023 22:13:20"}}},
  };
  for (const ReplyCase& c : cases) EXPECT_EQ(RecvShown(c.line), c.shown) << c.line;
  EXPECT_EQ(link.Targets().Find("#altro"), nullptr);
}

TEST_F(NumericRepliesTest, FailedJoinRemovesTheWindow) {
  ExecuteCommand(link, "", "/JOIN #chiuso");
  link.Targets().EnsureTarget("#chiuso");
  ASSERT_NE(Channel("#chiuso"), nullptr);
  EXPECT_EQ(RecvShown(":s 473 me #chiuso :Cannot join channel (+i)"),
            (std::vector<TShownLine>{{kServer, mcErrorReply, "^B^C2#chiuso^O: Cannot join channel (+i)"}}));
  EXPECT_EQ(Channel("#chiuso"), nullptr);
  EXPECT_EQ(link.Waiters().Count(), 0u);  // the join waiter ended
}

TEST_F(NumericRepliesTest, ErrorsFromAnotherServerAreMarkedDesynch) {
  TChannelForm* w = JoinChannel("#x");
  EXPECT_EQ(RecvShown(":127.0.0.1 482 me #x :You're not channel operator"),
            (std::vector<TShownLine>{{kServer, mcErrorReply, "^B^C2#x^O: You're not channel operator"}}));
  EXPECT_EQ(RecvShown(":10.9.9.9 482 me #x :You're not channel operator"),
            (std::vector<TShownLine>{{kServer, mcErrorReply,
                                      "^B^C2#x^O: You're not channel operator^B^C3 (DESYNCH from ^C110.9.9.9^C3)"}}));
  EXPECT_EQ(w->StatusText(4).rfind("\x02\x03" "4Errore! \x0F", 0), 0u);
}

// Telling the own server's replies from another's looks no name up: a
// server could otherwise hold the windows with a stream of error replies.
TEST_F(NumericRepliesTest, DesynchIsToldWithoutLookingAnyNameUp) {
  JoinChannel("#x");
  const int before = TSockets::NameLookups();
  for (int i = 0; i < 20; ++i)
    EXPECT_EQ(RecvShown(":irc.altro.example 404 me #x :Cannot send to channel"),
              (std::vector<TShownLine>{{kServer, mcErrorReply,
                                        "^B^C2#x^O: Cannot send to channel^B^C3 (DESYNCH from ^C1irc.altro.example^C3)"}}));
  // The server the link was welcomed by (":127.0.0.1 001 ...") is its own.
  EXPECT_EQ(link.WelcomingServer(), "127.0.0.1");
  EXPECT_EQ(RecvShown(":127.0.0.1 442 me #x :You're not on that channel"),
            (std::vector<TShownLine>{{kServer, mcErrorReply, "^B^C2#x^O: You're not on that channel"}}));
  EXPECT_EQ(TSockets::NameLookups(), before);
}

TEST_F(NumericRepliesTest, EndOfMotdQueuesTheChannelListUnlessTheUserAskedForIt) {
  IdleCommands().Clear();
  ExecuteCommand(link, "", "/MOTD");
  EXPECT_TRUE(link.UserAskedForMotd());
  Recv(":s 376 me :End of MOTD command");
  IdleCommands().ExecutePending();
  EXPECT_EQ(RecordedUIServices().channelLists, 0);
  EXPECT_TRUE(link.Presence().LagTimerRunning());
  EXPECT_TRUE(link.Presence().NotifyTimerRunning());
  EXPECT_TRUE(Sent("PRIVMSG me :\x01PING "));  // the first lag probe goes out at once
  Recv(":s 376 me :End of MOTD command");
  RecordedUIServices().channelToChoose = "#scelto";
  IdleCommands().ExecutePending();
  EXPECT_EQ(RecordedUIServices().channelLists, 1);
  EXPECT_TRUE(Sent("JOIN #scelto"));
  IdleCommands().ExecutePending();
  EXPECT_EQ(RecordedUIServices().providerMessages, 1);
  EXPECT_EQ(RecordedUIServices().versionChecks, 0);  // only when wanted

  GlobalData().Write(settings::AutoUpgrade, true);
  Recv(":s 376 me :End of MOTD command");
  IdleCommands().ExecutePending();
  IdleCommands().ExecutePending();
  EXPECT_EQ(RecordedUIServices().providerMessages, 2);
  EXPECT_EQ(RecordedUIServices().versionChecks, 1);
}

// The lag probe and the notify list run however the welcome ends: after
// the message of the day, after the word that there is none, and, from a
// server that says neither, a little after the welcome.
TEST(SessionTimersTest, TheTimersStartWithOrWithoutAMessageOfTheDay) {
  TempHome home;
  for (const char* end : {":127.0.0.1 376 me :End of MOTD command", ":127.0.0.1 422 me :MOTD File is missing", ""}) {
    SCOPED_TRACE(*end ? end : "nothing");
    IdleCommands().Clear();
    platform::SetFakeClock(1'800'000'000, 1'000'000);
    FakeIrcServer server;
    TIRCServerLink link;
    ASSERT_TRUE(RegisterLink(link, server));
    link.Timers().Tick(platform::TickMs());  // the group's first tick only sets its start
    if (*end) link.Post(std::make_unique<TIRCEvent>(end, false));
    IdleCommands().ExecutePending();
    EXPECT_EQ(link.Presence().LagTimerRunning(), *end != 0);
    platform::AdvanceFakeClock(TPresence::kWelcomeEndWait);
    link.Timers().Tick(platform::TickMs());
    EXPECT_TRUE(link.Presence().LagTimerRunning());
    EXPECT_TRUE(link.Presence().NotifyTimerRunning());
    EXPECT_TRUE(server.WaitForLine("PRIVMSG me :\x01PING "));
    IdleCommands().Clear();
    platform::ClearFakeClock();
  }
}

// The answer to the link's own PING on a silent line shows nothing; any
// other PONG still shows as an unknown line.
TEST_F(NumericRepliesTest, TheAnswerToOurSilencePingIsNotShown) {
  EXPECT_EQ(RecvShown(":s PONG s :murmel-vivo"), std::vector<TShownLine>{});
  EXPECT_EQ(RecvShown(":s PONG s :altro").size(), 1u);
}

TEST_F(NumericRepliesTest, DeferredCommandsOfALinkThatWentAwayDoNothing) {
  Recv(":s 376 me :End of MOTD command");
  owned.reset();
  IdleCommands().ExecutePending();
  EXPECT_EQ(RecordedUIServices().channelLists, 0);
}
