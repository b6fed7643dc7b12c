#include <gtest/gtest.h>

#include "irc/comm_list.h"
#include "irc/command_interpreter.h"
#include "support/link_fixture.h"
#include "text/idle_queue.h"

using NumericRepliesTest = LinkFixture;

struct ReplyCase {
  const char* line;
  const char* shown;  // what the server window shows (a part of it)
};

TEST_F(NumericRepliesTest, ServerWindowLines) {
  const ReplyCase cases[] = {
      {":s 221 me +iw", "*** Il tuo MODE sul server \xE8:\x03" "2 +iw"},
      {":s 367 me #x a!*@* op 123", "\x02#x\x02 a!*@* op 123"},
      {":s 368 me #x :End of Channel Ban List", "\x02#x\x02 End of Channel Ban List"},
      {":s 331 me #x :No topic is set", "- #x: No topic is set"},
      {":s 353 me = #y :a b", "- \x02#y\x0F: a b"},
      {":s 317 me bob 3725 :seconds idle", "- \x02\x03" "2bob\x0F: in idle da \x03" "101 ora, 2 minuti, 5 secondi"},
      {":s 311 me bob b host * :Bob Rossi", "- \x02\x03" "2bob\x0F: \xE8 \x03" "10b@host (\x03" "3Bob Rossi\x0F)"},
      {":s 312 me bob irc.x :Server X", ": sul server \x03" "10irc.x (\x03" "3Server X\x0F)"},
      {":s 319 me bob :@#a #b", ": sui canali \x03" "10@#a #b"},
      {":s 303 me :anna bob", "- \x02\x03" "2anna bob\x0F sono su\x03" "10 TestNet"},
      {":s 303 me :anna", "- \x02\x03" "2anna\x0F \xE8 su\x03" "10 TestNet"},
      {":s 302 me :bob*=+b@host", "*** \x03" "2bob\x0F is \x03" "10b@host"},
      {":s 372 me :- Benvenuti", "- - Benvenuti"},
      {":s 251 me :There are 3 users", "- There are 3 users"},
      {":s 252 me 2 :operator(s) online", "- 2 operator(s) online"},
      {":s 322 me #chat 7 :Parliamo", "- Canale[\x03" "5   7\x0F]: \x02\x03" "2#chat\x0F Topic: \x03" "3\x02Parliamo"},
      {":s 322 me #vuoto 12345 :", "- Canale[\x03" "512345\x0F]: \x02\x03" "2#vuoto"},
      {":s 364 me hub.x leaf.x :2 Il server", "- | |-\x03" "4[\x03" "2hub.x\x0F:\x03" "2leaf.x\x03" "4] \x0FIl server"},
      {":s 364 me hub.x hub.x :0 Radice", "- \x03" "4[\x03" "2hub.x"},
      {":s 364 me hub.x leaf.x :1 Foglia", "- |-\x03" "4[\x03" "2hub.x"},
      {":s 364 me hub.x leaf.x :Senza numero", "- \x03" "4[\x03" "2hub.x\x0F:\x03" "2leaf.x\x03" "4] \x0FSenza numero"},
      {":s 401 me ghost :No such nick", "\x02\x03" "2ghost\x0F: No such nick"},
      {":s 443 me bob #x :is already on channel", "\x02\x03" "2bob\x0F is already on channel #x"},
      {":s 001 me :Welcome to IRC", "[\x03" "4RUD:\x03" "2001\x0F] Welcome to IRC"},
      {":s 422 me :MOTD File is missing", "[\x03" "4RUD:\x03" "2422\x0F] MOTD File is missing"},
      {":s 372 other :- not for me", "[\x03" "4RUD:\x03" "2372\x0F] - not for me"},  // another nick falls through
      {":s 221 other +i", "[\x03" "4RUD:\x03" "2221\x0F] +i"},
  };
  for (const ReplyCase& c : cases) {
    Recv(c.line);
    EXPECT_TRUE(ServerShows(c.shown)) << c.line;
  }
  EXPECT_EQ(link.UserModes(), "iw");
}

TEST_F(NumericRepliesTest, IdleLineAloneOrWithTheSignOnTime) {
  Recv(":s 317 me bob 5 :seconds idle");
  TIRCView& view = link.ServerWindow().View();
  const int lines = view.Count();
  EXPECT_EQ(view.Line(0).Text().find("connesso da"), std::string::npos);
  Recv(":s 317 me bob 5 1700000000 :seconds idle, signon time");
  EXPECT_EQ(view.Count(), lines + 2);
  EXPECT_NE(view.Line(0).Text().find(": connesso da \x03" "10"), std::string::npos);
}

TEST_F(NumericRepliesTest, EndOfWhoisAddsASeparatorLine) {
  Recv(":s 318 me bob :End of WHOIS list.");
  TIRCView& view = link.ServerWindow().View();
  EXPECT_EQ(view.Line(0).Text(), "-");
  EXPECT_NE(view.Line(1).Text().find(": End of WHOIS list."), std::string::npos);
}

TEST_F(NumericRepliesTest, TopicRepliesGoToTheChannelWhenItExists) {
  TChannelForm* w = JoinChannel("#x");
  Recv(":s 332 me #x :Il topic: con i due punti");
  EXPECT_TRUE(Shows(w->View(), "***\x03" "2 #x\x0F topic: \"Il topic: con i due punti\""));
  EXPECT_TRUE(ServerShows("-\x03" "2 #x\x0F topic: \""));
  Recv(":s 332 me #altro :Nessuna finestra");
  EXPECT_EQ(link.Targets().Find("#altro"), nullptr);
  Recv(":s 333 me #x bob 1700000000");
  EXPECT_TRUE(Shows(w->View(), " topic set by\x03" "2 bob\x0F "));
  Recv(":s 329 me #x 1700000000");
  EXPECT_TRUE(Shows(w->View(), "*** Channel\x03" "2 #x\x0F created "));
}

TEST_F(NumericRepliesTest, FailedJoinRemovesTheWindow) {
  ExecuteCommand(link, "", "/JOIN #chiuso");
  link.Targets().EnsureTarget("#chiuso");
  ASSERT_NE(Channel("#chiuso"), nullptr);
  Recv(":s 473 me #chiuso :Cannot join channel (+i)");
  EXPECT_EQ(Channel("#chiuso"), nullptr);
  EXPECT_TRUE(ServerShows("\x02\x03" "2#chiuso\x0F: Cannot join channel (+i)"));
  EXPECT_EQ(link.Waiters().Count(), 0u);  // the join waiter ended
}

TEST_F(NumericRepliesTest, ErrorsFromAnotherServerAreMarkedDesynch) {
  TChannelForm* w = JoinChannel("#x");
  Recv(":127.0.0.1 482 me #x :You're not channel operator");
  EXPECT_EQ(link.ServerWindow().View().Line(0).Text(), "\x02\x03" "2#x\x0F: You're not channel operator");
  Recv(":10.9.9.9 482 me #x :You're not channel operator");
  EXPECT_EQ(link.ServerWindow().View().Line(0).Text(),
            "\x02\x03" "2#x\x0F: You're not channel operator\x02\x03" "3 (DESYNCH from \x03" "110.9.9.9\x03" "3)");
  EXPECT_EQ(w->StatusText(4).rfind("\x02\x03" "4Errore! \x0F", 0), 0u);
}

TEST_F(NumericRepliesTest, EndOfMotdQueuesTheChannelListUnlessTheUserAskedForIt) {
  IdleCommands().Clear();
  ExecuteCommand(link, "", "/MOTD");
  EXPECT_TRUE(link.UserAskedForMotd());
  Recv(":s 376 me :End of MOTD command");
  IdleCommands().ExecutePending();
  EXPECT_EQ(RecordedUIServices().channelLists, 0);
  EXPECT_TRUE(link.LagTimerRunning());
  EXPECT_TRUE(link.NotifyTimerRunning());
  EXPECT_TRUE(Sent("PRIVMSG me :\x01PING "));  // the first lag probe goes out at once
  Recv(":s 376 me :End of MOTD command");
  RecordedUIServices().channelToChoose = "#scelto";
  IdleCommands().ExecutePending();
  EXPECT_EQ(RecordedUIServices().channelLists, 1);
  EXPECT_TRUE(Sent("JOIN #scelto"));
  IdleCommands().ExecutePending();
  EXPECT_EQ(RecordedUIServices().providerMessages, 1);
}

TEST_F(NumericRepliesTest, DeferredCommandsOfALinkThatWentAwayDoNothing) {
  Recv(":s 376 me :End of MOTD command");
  owned.reset();
  IdleCommands().ExecutePending();
  EXPECT_EQ(RecordedUIServices().channelLists, 0);
}
