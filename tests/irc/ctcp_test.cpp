// Other users' CTCP requests: what is answered, to whom, with which words,
// how often, and what becomes of DCC offers.
#include <gtest/gtest.h>

#include "irc/commands/command_interpreter.h"
#include "irc/protocol/ctcp_flood_gate.h"
#include "irc/protocol/dcc_desk.h"
#include "irc/state/target_list.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/idle_queue.h"
#include "support/link_fixture.h"
#include "text/time_texts.h"

namespace {

// The gate's answers to requests at the given seconds.
std::string Answers(TCtcpFloodGate& gate, const std::vector<std::int64_t>& seconds, bool ping = false) {
  // Each request time is passed as 1'000'000 + s, so a case can list small offsets from zero; the
  // result has one character per request, 'y' when the gate allows it and 'n' when it refuses, in
  // the order given.
  std::string answers;
  for (std::int64_t s : seconds) answers += gate.Allow(ping, 1'000'000 + s) ? 'y' : 'n';
  return answers;
}

// One row of the gate table: prefs is the whole prefs.ini text for the row, seconds the request
// times, ping whether every request in the row is a PING, and answers the expected y/n string.
struct GateCase {
  const char* name;
  const char* prefs;
  std::vector<std::int64_t> seconds;
  bool ping;
  const char* answers;
};

class FloodGateTest : public ::testing::Test {
 protected:
  TempHome home;
};

TEST_F(FloodGateTest, FiveRepliesToAWindowOfTenSeconds) {
  // Traced from the rows: with default settings "one a second" is allowed at 0 to 4, refused at 5
  // to 10, allowed again at 11 to 15 and refused at 16; with a limit of two in three seconds, 0
  // and 1 pass, 2 and 3 are refused, and 4 and 5 pass.
  const GateCase cases[] = {
      {"six in one second", "", {0, 0, 0, 0, 0, 0}, false, "yyyyyn"},
      {"one a second", "", {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16}, false, "yyyyynnnnnnyyyyyn"},
      {"only PING: other requests refused, not counted", "[Protections]\nCtcpOnlyPing=1\n", {0, 0, 0}, false, "nnn"},
      {"only PING: PING answered", "[Protections]\nCtcpOnlyPing=1\n", {0, 0, 0, 0, 0, 0}, true, "yyyyyn"},
      {"no replies at all", "[Protections]\nCtcpDontReply=1\n", {0, 1}, true, "nn"},
      {"no limit", "[Protections]\nCtcpFloodLimitMsgsEnable=0\n", {0, 0, 0, 0, 0, 0, 0}, false, "yyyyyyy"},
      {"two in three seconds", "[Protections]\nCtcpFloodLimitMsgs=2\nCtcpFloodLimitMsgsTime=3\n",
       {0, 1, 2, 3, 4, 5}, false, "yynnyy"},
  };
  // prefs.ini is written before a new gate is built, so each row starts from its own settings and
  // from an empty count.
  for (const GateCase& c : cases) {
    home.WriteFile("prefs.ini", c.prefs);
    TCtcpFloodGate gate;
    EXPECT_EQ(Answers(gate, c.seconds, c.ping), c.answers) << c.name;
  }
}

TEST_F(FloodGateTest, AFloodDoesNotGrowTheCount) {
  TCtcpFloodGate gate;
  // A hundred thousand requests in the same second: the refused ones must not pile up in the
  // count.
  for (int i = 0; i < 100000; ++i) gate.Allow(false, 1'000'000);
  EXPECT_LE(gate.Counted(), 10u);
  // At +10 the first five still count and the request is refused; at +11 they have all expired,
  // and only the new request is counted.
  EXPECT_FALSE(gate.Allow(false, 1'000'010));
  EXPECT_TRUE(gate.Allow(false, 1'000'011));
  EXPECT_EQ(gate.Counted(), 1u);
}

}  // namespace

// Each test starts joined to #c with a known real name; Answer keeps only the lines sent to the
// server after one received line, from the mark taken before Recv.
class CtcpTest : public LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    link.SetRealName("Mario Rossi");
    channel = JoinChannel("#c");
    ASSERT_NE(channel, nullptr);
  }

  std::vector<std::string> Answer(const std::string& line) {
    const std::size_t mark = SentMark();
    Recv(line);
    return SentSince(mark);
  }

  TChannelForm* channel = nullptr;
};

using Lines = std::vector<std::string>;

TEST_F(CtcpTest, RequestsAreAnsweredToTheNickThatAsked) {
  // These prefs give the FINGER reply text and the e-mail address that USERINFO shows after the
  // real name.
  home.WriteFile("prefs.ini", "[Replies]\nFinger=in vacanza\n[Server]\nUserEMail=mario@example.org\n");
  // With the clock pinned, the expected TIME reply can be built from DateTimeText of the same
  // instant.
  platform::SetFakeClock(1'800'000'000, 1'000'000);
  // Each reply is a NOTICE to bob, whether the request was sent to the user or to #c; a lowercase
  // "finger" is answered as FINGER, PING echoes only its first word, FROBNICATE gets no reply at
  // all, and an unhandled DCC kind gets the not-implemented reply.
  const struct {
    const char* request;
    Lines sent;
  } cases[] = {
      {":bob!b@h PRIVMSG me :\x01TIME\x01", {"NOTICE bob :\x01TIME " + DateTimeText(1'800'000'000) + "\x01"}},
      {":bob!b@h PRIVMSG #c :\x01VERSION\x01",
       {"NOTICE bob :\x01VERSION \x02\x03" "0,3Murmel\x0F\x03" "14,0 v1.5b1\x0F by \x02\x03" "2Orb\x01"}},
      {":bob!b@h PRIVMSG me :\x01" "finger\x01", {"NOTICE bob :\x01" "FINGER in vacanza\x01"}},
      {":bob!b@h PRIVMSG me :\x01USERINFO\x01",
       {"NOTICE bob :\x01USERINFO \x03" "2Mario Rossi\x0F - \x03" "5mario@example.org\x01"}},
      {":bob!b@h PRIVMSG me :\x01" "CLIENTINFO\x01",
       {"NOTICE bob :\x01" "CLIENTINFO Murmel v1.5b1 - Versione del server supportata: 2.10.2\x01"}},
      {":bob!b@h PRIVMSG #c :\x01PING 12345 extra\x01", {"NOTICE bob :\x01PING 12345\x01"}},
      {":bob!b@h PRIVMSG me :\x01" "FROBNICATE\x01", {}},
      {":bob!b@h PRIVMSG me :\x01" "DCC WHITEBOARD x\x01", {"NOTICE bob :\x01" "DCC \x03" "5\x02Not yet implemented!!!\x01"}},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(Answer(c.request), c.sent) << c.request;
    platform::AdvanceFakeClock(3000);  // one every three seconds: the gate never closes
  }
  // The unanswered FROBNICATE still leaves this line in the server window.
  EXPECT_TRUE(ServerShows("CTCP non riconosciuta !"));
}

TEST_F(CtcpTest, SwitchesAndTheFloodGate) {
  platform::SetFakeClock(1'800'000'000, 1'000'000);
  Lines replies;
  for (int i = 0; i < 6; ++i)
    for (const std::string& line : Answer(":bob!b@h PRIVMSG me :\x01VERSION\x01")) replies.push_back(line);
  // All six requests come at the same fake instant, so the sixth is the one the gate refuses.
  EXPECT_EQ(replies.size(), 5u);

  home.WriteFile("prefs.ini", "[Protections]\nCtcpDontReply=1\n");
  // Sixty seconds on, the earlier replies have left the gate's window, so the silence that follows
  // comes from CtcpDontReply alone.
  platform::AdvanceFakeClock(60000);
  EXPECT_EQ(Answer(":carl!c@h PRIVMSG me :\x01PING 1\x01"), Lines{});
  // The unanswered request still shows up in the server window under the sender's nick.
  EXPECT_TRUE(ServerShows("carl"));
  // The user's own request still gets its answer.
  EXPECT_EQ(Answer(":me!user@h PRIVMSG me :\x01PING 7\x01"), Lines{"NOTICE me :\x01PING 7\x01"});
}

TEST_F(CtcpTest, ActionsAndTheirOwnWords) {
  // The colon that opens the action's text is not shown: the window reads "saluta tutti".
  Recv(":bob!b@h PRIVMSG #c :\x01" "ACTION :saluta tutti\x01");
  EXPECT_EQ(channel->View().Line(0).Text(), "*\x03" "2 bob\x0F saluta tutti");
}

TEST_F(CtcpTest, DccOffersWaitForTheIdleTurn) {
  home.WriteFile("prefs.ini", "[DCC]\nIgnoreFiles=*.exe,*.com\n");
  // virus.exe matches *.exe, so the offer is dropped at once: nothing is sent back, and the server
  // window names the file and the sender.
  EXPECT_EQ(Answer(":bob!b@h PRIVMSG me :\x01" "DCC SEND virus.exe 2130706433 5000 100\x01"), Lines{});
  EXPECT_TRUE(ServerShows("- Ignorato il file\x03" "2 virus.exe\x0F spedito da\x03" "2 bob\x0F"));
  Recv(":bob!b@h PRIVMSG me :\x01" "DCC SEND foto.jpg 2130706433 5000 100\x01");
  Recv(":bob!b@h PRIVMSG me :\x01" "DCC CHAT chat 2130706433 5001\x01");
  Recv(":bob!b@h PRIVMSG me :\x01" "DCC CHAT conference 2130706433\x01");
  Recv(":bob!b@h PRIVMSG me :\x01" "DCC SEND \"le mie foto.zip\" 2130706433 5002 2048\x01");
  EXPECT_TRUE(RecordedDccDesk().incoming.empty());  // not inside the dispatch
  // The other four offers reach the desk only when the idle queue runs, in the order they were
  // received.
  IdleCommands().ExecutePending();
  const std::vector<TIncomingDcc>& offers = RecordedDccDesk().incoming;
  ASSERT_EQ(offers.size(), 4u);
  EXPECT_EQ(offers[0].kind, "send");
  EXPECT_EQ(offers[0].file, "foto.jpg");
  EXPECT_EQ(offers[0].size, "100");
  EXPECT_EQ(offers[0].prefix, "bob!b@h");
  EXPECT_EQ(offers[1].kind, "chat");
  EXPECT_EQ(offers[1].port, "5001");
  EXPECT_EQ(offers[2].kind, "conference");
  // A name with spaces comes in quotes.
  EXPECT_EQ(offers[3].file, "le mie foto.zip");
  EXPECT_EQ(offers[3].address, "2130706433");
  EXPECT_EQ(offers[3].port, "5002");
  EXPECT_EQ(offers[3].size, "2048");
}

TEST_F(CtcpTest, StrangersOpenOnlySoManyWindowsInAWhile) {
  platform::SetFakeClock(1'800'000'000, 1'000'000);
  // Eight strangers write in the same fake instant; only p0 to p4 get a window, and the later ones
  // are shown in the server window with their full prefix.
  for (int i = 0; i < 8; ++i) Recv(":p" + std::to_string(i) + "!u@h PRIVMSG me :ciao");
  for (int i = 0; i < 5; ++i) EXPECT_NE(Window("p" + std::to_string(i)), nullptr) << i;
  EXPECT_EQ(Window("p5"), nullptr);
  EXPECT_TRUE(ServerShows("p7!u@h"));
  // A window already open takes its messages whatever the count.
  Recv(":p0!u@h PRIVMSG me :ancora");
  EXPECT_TRUE(Shows(Window("p0")->View(), "ancora"));
  // Later, new windows open again.
  platform::AdvanceFakeClock(30001);
  Recv(":p9!u@h PRIVMSG me :eccomi");
  EXPECT_NE(Window("p9"), nullptr);

  // With a maximum of zero, a stranger's message opens no window at all.
  home.WriteFile("prefs.ini", "[Query]\nNewWindowsMax=0\n");
  Recv(":q!u@h PRIVMSG me :niente finestre");
  EXPECT_EQ(Window("q"), nullptr);
}

// Every line from the network that could open a window for a nick passes
// the same bound as a private message: eight senders, five windows at most;
// lines that never open one open none.
TEST_F(CtcpTest, EveryWayTheNetworkOpensAWindowPassesTheSameBound) {
  const struct {
    const char* name;
    // Builds the received line for a given nick; windows is how many of the eight nicks should end
    // up with a window.
    std::string (*line)(const std::string& nick);
    int windows;
  } cases[] = {
      {"private message", [](const std::string& n) { return ":" + n + "!u@h PRIVMSG me :ciao"; }, 5},
      {"private action", [](const std::string& n) { return ":" + n + "!u@h PRIVMSG me :\x01" "ACTION saluta\x01"; }, 5},
      // The program's own lines name the partner twice; from the server
      // such a line is a stranger's.
      {"message naming the sender as receiver", [](const std::string& n) { return ":" + n + "!u@h PRIVMSG " + n + " :x"; }, 5},
      {"action naming the sender as receiver",
       [](const std::string& n) { return ":" + n + "!u@h PRIVMSG " + n + " :\x01" "ACTION x\x01"; }, 5},
      {"join naming a nick", [](const std::string& n) { return ":x!u@h JOIN " + n; }, 5},
      {"kick naming a nick", [](const std::string& n) { return ":x!u@h KICK " + n + " zed :via"; }, 5},
      {"other CTCP", [](const std::string& n) { return ":" + n + "!u@h PRIVMSG me :\x01VERSION\x01"; }, 0},
      {"unknown CTCP", [](const std::string& n) { return ":" + n + "!u@h PRIVMSG me :\x01" "FOO\x01"; }, 0},
      {"notice", [](const std::string& n) { return ":" + n + "!u@h NOTICE me :avviso"; }, 0},
  };
  platform::SetFakeClock(1'800'000'000, 1'000'000);
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    int windows = 0;
    for (int i = 0; i < 8; ++i) {
      const std::string nick = "p" + std::to_string(i);
      Recv(c.line(nick));
      // A window counts once its nick is in the target list after the line.
      windows += Window(nick) != nullptr;
    }
    EXPECT_EQ(windows, c.windows);
    // Removing the windows and moving the clock on by 30001 ms gives the next case the whole bound
    // again.
    for (int i = 0; i < 8; ++i) link.Targets().RemoveTarget("p" + std::to_string(i));
    platform::AdvanceFakeClock(30001);
  }
}

// Past the bound a stranger's action is not lost: the server window shows
// it with the sender's address; the user's own /ME never counts.
TEST_F(CtcpTest, ActionsPastTheBoundGoToTheServerWindow) {
  // A bound of one: anna's action takes the only window, and bruno's goes to the server window
  // with its text and his address.
  home.WriteFile("prefs.ini", "[Query]\nNewWindowsMax=1\n");
  platform::SetFakeClock(1'800'000'000, 1'000'000);
  Recv(":anna!a@h PRIVMSG me :\x01" "ACTION saluta\x01");
  Recv(":bruno!b@h PRIVMSG me :\x01" "ACTION risponde\x01");
  ASSERT_NE(Window("anna"), nullptr);
  EXPECT_EQ(Window("bruno"), nullptr);
  EXPECT_TRUE(ServerShows("bruno!b@h"));
  EXPECT_TRUE(ServerShows("risponde"));
  // Windows the user opens with /QUERY are not held to the bound: both carla and dario get one.
  for (const char* nick : {"carla", "dario"}) ASSERT_TRUE(ExecuteCommand(link, "", std::string("/QUERY ") + nick));
  platform::RunLoopUntilIdle(200);
  ASSERT_TRUE(ExecuteCommand(link, "carla", "/ME saluta"));
  // The user's own /ME must show in carla's window within two seconds.
  ASSERT_TRUE(platform::RunLoopUntil([&] { return Window("carla") && Shows(Window("carla")->View(), "saluta"); }, 2000));
  EXPECT_NE(Window("dario"), nullptr);
}

// A chat offer would open a window of its own: past the bound it is
// refused with a line, and no question is asked.
TEST_F(CtcpTest, ChatOffersPassTheNewWindowBound) {
  // A bound of two: c0 and c1 reach the desk, and c2 is refused with the reason; the conference
  // request from d is refused as well.
  home.WriteFile("prefs.ini", "[Query]\nNewWindowsMax=2\n");
  platform::SetFakeClock(1'800'000'000, 1'000'000);
  RecordedDccDesk().Reset();
  for (int i = 0; i < 3; ++i)
    Recv(":c" + std::to_string(i) + "!u@h PRIVMSG me :\x01" "DCC CHAT chat 2130706433 5000\x01");
  Recv(":d!u@h PRIVMSG me :\x01" "DCC CHAT CONFERENCE 2130706433\x01");
  IdleCommands().ExecutePending();
  EXPECT_EQ(RecordedDccDesk().incoming.size(), 2u);
  EXPECT_TRUE(ServerShows("- Rifiutata la richiesta di chat privata da\x03" "2 c2\x0F: troppe finestre nuove"));
  EXPECT_TRUE(ServerShows("- Rifiutata la richiesta di chat audio/video da\x03" "2 d\x0F"));
  // File offers open no window until the user accepts: they are not counted.
  Recv(":e!u@h PRIVMSG me :\x01" "DCC SEND foto.jpg 2130706433 5000 100\x01");
  IdleCommands().ExecutePending();
  // The file offer reaches the desk as a third entry, since file offers are not counted.
  EXPECT_EQ(RecordedDccDesk().incoming.size(), 3u);
}

TEST_F(CtcpTest, ANoticeToTheActiveChannelWindowIsShownOnce) {
  // With #c active, its notice must appear in its view only once.
  channel->SetActive(true);
  Recv(":bob!b@h NOTICE #c :avviso a tutti");
  int shown = 0;
  for (int i = 0; i < channel->View().Count(); ++i)
    shown += channel->View().Line(i).Text().find("avviso a tutti") != std::string::npos;
  EXPECT_EQ(shown, 1);
  EXPECT_FALSE(ServerShows("avviso a tutti"));  // the server window is off by default
  // Not active: shown in the active window and in its own.
  TChannelForm* other = JoinChannel("#d");
  // Once #d is the active window, a notice for #c shows both there and in #c's own view.
  other->SetActive(true);
  Recv(":bob!b@h NOTICE #c :secondo avviso");
  EXPECT_TRUE(Shows(channel->View(), "secondo avviso"));
  EXPECT_TRUE(Shows(other->View(), "secondo avviso"));
}
