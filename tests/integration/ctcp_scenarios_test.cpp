// What the engine answers by itself to other users on a real ngircd: CTCP
// requests through the flood gate, ignored users' auto-replies, op requests,
// the notify poll and the lag probe. Bravo (a raw client) is the other user;
// the user database and the settings are the test's own.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "config/irc_user.h"
#include "config/user_database.h"
#include "irc/commands/command_interpreter.h"
#include "irc/desktop_port/installed_desktop.h"
#include "irc/protocol/presence.h"
#include "irc/protocol/server_link.h"
#include "irc/state/target_list.h"
#include "irc/windows/channel_form.h"
#include "irc/windows/server_form.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/idle_queue.h"
#include "support/line_tap.h"
#include "support/ngircd_server.h"
#include "support/raw_client.h"
#include "support/test_app.h"
#include "support/view_text.h"
#include "text/message_categories.h"

namespace {

// 2004-01-02 14:03:07 UTC, a Friday.
constexpr std::int64_t kFixedTime = 1073052187;

// The trailing parameter of a received line (":prefix CMD target :text").
std::string Trailing(const std::string& line) {
  const std::size_t at = line.find(" :", 1);
  return at == std::string::npos ? "" : line.substr(at + 2);
}

// The trailing texts of the lines from `from` on carrying `command` and
// whose text begins with `head`.
std::vector<std::string> Received(RawClient& client, std::size_t from, const std::string& command,
                                  const std::string& head) {
  std::vector<std::string> found;
  for (std::size_t i = from; i < client.Lines().size(); ++i) {
    const std::string& line = client.Lines()[i];
    if (line.find(" " + command + " ") == std::string::npos) continue;
    const std::string text = Trailing(line);
    if (text.rfind(head, 0) == 0) found.push_back(text);
  }
  return found;
}

std::vector<std::string> CtcpReplies(RawClient& client, std::size_t from, const std::string& keyword) {
  return Received(client, from, "NOTICE", "\x01" + keyword);
}

// The fake clock for the life of the object: wall-clock seconds from
// `unixSeconds`, milliseconds from the real tick so that timers see no jump.
class ScopedFakeClock {
 public:
  explicit ScopedFakeClock(std::int64_t unixSeconds = platform::NowUnix()) {
    platform::SetFakeClock(unixSeconds, platform::TickMs());
  }
  ~ScopedFakeClock() { platform::ClearFakeClock(); }
  ScopedFakeClock(const ScopedFakeClock&) = delete;
  ScopedFakeClock& operator=(const ScopedFakeClock&) = delete;
};

// The gate counts 5 requests per 10 seconds by default: past this much time
// a new window opens.
constexpr std::int64_t kPastTheGateWindowMs = 11000;

}  // namespace

class CtcpScenarios : public ::testing::Test {
 protected:
  void SetUp() override {
    EnsureQtApp();
    RecordedUIServices().Reset();
    IdleCommands().Clear();
    ASSERT_TRUE(NgircdServer::Available()) << "ngircd is not installed";
    ASSERT_TRUE(server.Start()) << "ngircd did not start";
    link = std::make_unique<TIRCServerLink>();
    link->SetNetworkName("Prova");
    link->SetServerAddress("127.0.0.1");
    // The link talks to the server through the tap, which keeps its lines.
    ASSERT_TRUE(tap.Start(server.Port()));
    link->SetServerPort(tap.Port());
    link->SetFirstNick("mario");
    link->SetSecondNick("mario_");
    link->SetUserName("murmel");
    link->SetRealName("Mario Rossi");
    link->Connect();
    ASSERT_TRUE(WaitFor([&] { return link->Connected(); }));
    ASSERT_TRUE(bravo.Connect(server.Port()) && bravo.Register("bravo"));
  }

  void TearDown() override {
    link.reset();
    SetUsersList(nullptr);
    IdleCommands().Clear();
  }

  bool WaitFor(const std::function<bool()>& done, int ms = 15000) { return platform::RunLoopUntil(done, ms); }

  void InstallUsers(std::vector<TIRCUser> entries) {
    auto list = std::make_unique<TIRCUsersList>();
    for (TIRCUser& entry : entries) list->Add(std::make_unique<TIRCUser>(std::move(entry)));
    SetUsersList(std::move(list));
  }

  // Everything `client` sent before has been handled by the link, and
  // whatever the link answered has reached the client. An unknown CTCP is
  // shown in the server window whatever the gate says, and servers keep
  // each client's lines in order.
  void Settle(RawClient& client, const std::string& nick) {
    const std::string token = std::to_string(++settles);
    client.Send("PRIVMSG mario :\x01SEGNO" + token + "\x01");
    ASSERT_TRUE(WaitFor([&] { return ViewShows(link->ServerWindow().View(), "SEGNO" + token); })) << token;
    const std::size_t from = Mark(client);
    link->SendLine("PRIVMSG " + nick + " :barriera " + token);
    ASSERT_FALSE(client.WaitFor("barriera " + token, 10000, from).empty()) << token;
  }

  // What the link sent that begins with `head`.
  std::vector<std::string> Sent(const std::string& head) const {
    std::vector<std::string> found;
    for (const std::string& line : tap.Sent())
      if (line.rfind(head, 0) == 0) found.push_back(line);
    return found;
  }

  NgircdServer server;
  TempHome home;
  LineTap tap;
  std::unique_ptr<TIRCServerLink> link;
  RawClient bravo;
  int settles = 0;
};

// Each known request, one at a time past the gate's window, gets its reply
// as a NOTICE with the exact text.
TEST_F(CtcpScenarios, KnownRequestsAreAnsweredWithTheirTexts) {
  home.WriteFile("prefs.ini",
                 "[Server]\nUserEMail=mario@example.org\n"
                 "[Replies]\nFinger=Sono a pranzo\n");
  ScopedTimeZone zone("UTC");
  ScopedFakeClock clock(kFixedTime);

  struct Case {
    const char* request;
    const char* keyword;
    const char* reply;
  };
  // TIME first: the clock reads kFixedTime only until the first step.
  const Case cases[] = {
      {"TIME", "TIME", "\x01TIME venerd\xC3\xAC 2 gennaio 2004 14:03:07\x01"},
      {"VERSION", "VERSION",
       "\x01VERSION \x02\x03" "0,3Murmel\x0F\x03" "14,0 v1.5b1\x0F by \x02\x03" "2Orb\x01"},
      {"PING 1234567", "PING", "\x01PING 1234567\x01"},
      {"CLIENTINFO", "CLIENTINFO", "\x01" "CLIENTINFO Murmel v1.5b1 - Versione del server supportata: 2.10.2\x01"},
      {"USERINFO", "USERINFO", "\x01USERINFO \x03" "2Mario Rossi\x0F - \x03" "5mario@example.org\x01"},
      {"FINGER", "FINGER", "\x01" "FINGER Sono a pranzo\x01"},
      {"version", "VERSION",
       "\x01VERSION \x02\x03" "0,3Murmel\x0F\x03" "14,0 v1.5b1\x0F by \x02\x03" "2Orb\x01"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.request);
    const std::size_t from = Mark(bravo);
    bravo.Send(std::string("PRIVMSG mario :\x01") + c.request + "\x01");
    const std::string line = bravo.WaitFor("\x01" + std::string(c.keyword), 10000, from);
    ASSERT_FALSE(line.empty());
    // The answer goes from the link's nick to the asker.
    EXPECT_EQ(line.rfind(":mario!", 0), 0u) << line;
    EXPECT_NE(line.find(" NOTICE bravo :"), std::string::npos) << line;
    const std::vector<std::string> replies = CtcpReplies(bravo, from, c.keyword);
    ASSERT_EQ(replies.size(), 1u);
    EXPECT_EQ(replies[0], c.reply);
    platform::AdvanceFakeClock(kPastTheGateWindowMs);
  }
}

// Six requests within the same second get five replies; once the window
// is over the gate answers again.
TEST_F(CtcpScenarios, FloodGateAnswersFiveRequestsOfABurst) {
  ScopedFakeClock clock;
  const std::size_t from = Mark(bravo);
  for (int i = 0; i < 6; ++i) bravo.Send("PRIVMSG mario :\x01VERSION\x01");
  ASSERT_NO_FATAL_FAILURE(Settle(bravo, "bravo"));
  EXPECT_EQ(CtcpReplies(bravo, from, "VERSION").size(), 5u);

  // Still within the window a PING is refused as well.
  std::size_t again = Mark(bravo);
  bravo.Send("PRIVMSG mario :\x01PING 42\x01");
  ASSERT_NO_FATAL_FAILURE(Settle(bravo, "bravo"));
  EXPECT_TRUE(CtcpReplies(bravo, again, "PING").empty());

  platform::AdvanceFakeClock(kPastTheGateWindowMs);
  again = Mark(bravo);
  bravo.Send("PRIVMSG mario :\x01VERSION\x01");
  EXPECT_FALSE(bravo.WaitFor("\x01VERSION", 10000, again).empty());
}

// The two switches of the user: only PING answered, or nothing at all.
TEST_F(CtcpScenarios, ProtectionSwitchesLimitTheReplies) {
  ScopedFakeClock clock;
  struct Case {
    const char* settings;
    bool versionAnswered;
    bool pingAnswered;
  };
  const Case cases[] = {
      {"", true, true},
      {"CtcpOnlyPing=1\n", false, true},
      {"CtcpDontReply=1\n", false, false},
      {"CtcpOnlyPing=1\nCtcpDontReply=1\n", false, false},
  };
  int n = 0;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.settings);
    home.WriteFile("prefs.ini", std::string("[Protections]\n") + c.settings);
    platform::AdvanceFakeClock(kPastTheGateWindowMs);
    const std::string stamp = std::to_string(1000 + ++n);
    const std::size_t from = Mark(bravo);
    bravo.Send("PRIVMSG mario :\x01VERSION\x01");
    bravo.Send("PRIVMSG mario :\x01PING " + stamp + "\x01");
    ASSERT_NO_FATAL_FAILURE(Settle(bravo, "bravo"));
    EXPECT_EQ(CtcpReplies(bravo, from, "VERSION").size(), c.versionAnswered ? 1u : 0u);
    const std::vector<std::string> pings = CtcpReplies(bravo, from, "PING");
    ASSERT_EQ(pings.size(), c.pingAnswered ? 1u : 0u);
    if (c.pingAnswered) {
      EXPECT_EQ(pings[0], "\x01PING " + stamp + "\x01");
    }
  }
}

// An ignored user's private message is answered with the entry's text and
// opens no window; someone else's opens one and gets no answer.
TEST_F(CtcpScenarios, IgnoredUserGetsTheAutoReplyAndNoWindow) {
  RawClient charlie;
  ASSERT_TRUE(charlie.Connect(server.Port()) && charlie.Register("charlie"));
  TIRCUser away;
  away.SetName("Assente");
  away.Active = true;
  away.Masks = {"bravo!" + UserHostOf(bravo, "bravo")};
  away.IgnoreQuery = true;
  away.QUERY_UserIgnoredAdvise = true;
  away.IgnoreQueryReply = true;
  away.IgnoreQueryReplyText = "Non ci sono, %s";
  InstallUsers({away});

  std::size_t from = Mark(bravo);
  bravo.Send("PRIVMSG mario :ciao, ci sei?");
  const std::string reply = bravo.WaitFor("Non ci sono", 10000, from);
  ASSERT_FALSE(reply.empty());
  EXPECT_NE(reply.find(" PRIVMSG bravo :"), std::string::npos) << reply;
  EXPECT_EQ(Trailing(reply), "Non ci sono, bravo");
  EXPECT_FALSE(link->Targets().HasTarget("bravo"));
  EXPECT_TRUE(ViewShows(link->ServerWindow().View(), "Ignorato messaggio privato di\x03" "2 bravo"));

  from = Mark(charlie);
  charlie.Send("PRIVMSG mario :ciao da charlie");
  ASSERT_TRUE(WaitFor([&] { return link->Targets().HasTarget("charlie"); }));
  ASSERT_NO_FATAL_FAILURE(Settle(charlie, "charlie"));
  EXPECT_TRUE(Received(charlie, from, "PRIVMSG", "Non ci sono").empty());
}

// «!DozyOP» from a known user while the link is an operator of the channel:
// a wrong password is refused, the right one (in any case) gives op.
TEST_F(CtcpScenarios, OpRequestChecksThePassword) {
  const std::string channel = "#cucina";
  std::size_t from = Mark(bravo);
  bravo.Send("JOIN " + channel);
  ASSERT_FALSE(bravo.WaitFor(" 366 ", 10000, from).empty());
  ExecuteCommand(*link, "", "/JOIN " + channel);
  TChannelForm* window = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    TIRCCommChanUser* t = link->Targets().Find(channel);
    window = t ? AsChannelForm(t->Window()) : nullptr;
    return window && window->State().Members().Find("bravo") && window->State().Members().Find("mario");
  }));
  bravo.Send("MODE " + channel + " +o mario");
  ASSERT_TRUE(WaitFor([&] { return window->State().HasOwnModes("o"); }));

  RawClient charlie;
  ASSERT_TRUE(charlie.Connect(server.Port()) && charlie.Register("charlie"));
  charlie.Send("JOIN " + channel);
  ASSERT_TRUE(WaitFor([&] { return window->State().Members().Find("charlie"); }));

  TIRCUser friendEntry;
  friendEntry.SetName("Charlie");
  friendEntry.Active = true;
  friendEntry.Masks = {"charlie!" + UserHostOf(charlie, "charlie")};
  friendEntry.OpRequest.Active = true;
  friendEntry.OpRequest.PasswordNeeded = true;
  friendEntry.OpRequest.Password = "PW";
  friendEntry.OpRequest.OnChannels = false;
  InstallUsers({friendEntry});

  struct Case {
    const char* password;
    const char* notice;
    bool opped;
  };
  for (const Case& c : {Case{"sbagliata", "OP non convalidato", false}, Case{"pw", "OP convalidato", true}}) {
    SCOPED_TRACE(c.password);
    from = Mark(charlie);
    charlie.Send("PRIVMSG mario :!DozyOP " + channel + " " + c.password);
    ASSERT_FALSE(charlie.WaitFor(" NOTICE charlie :", 10000, from).empty());
    if (c.opped) {
      ASSERT_FALSE(charlie.WaitFor(" MODE ", 10000, from).empty());
    }
    ASSERT_NO_FATAL_FAILURE(Settle(charlie, "charlie"));

    const std::vector<std::string> notices = Received(charlie, from, "NOTICE", "");
    ASSERT_EQ(notices.size(), 1u);
    EXPECT_EQ(notices[0], c.notice);
    std::vector<std::string> modes;
    for (std::size_t i = from; i < charlie.Lines().size(); ++i)
      if (charlie.Lines()[i].find(" MODE " + channel) != std::string::npos) modes.push_back(charlie.Lines()[i]);
    if (c.opped) {
      ASSERT_EQ(modes.size(), 1u);
      EXPECT_EQ(modes[0].rfind(":mario!", 0), 0u) << modes[0];
      EXPECT_NE(modes[0].find(" MODE " + channel + " +o charlie"), std::string::npos) << modes[0];
      EXPECT_TRUE(WaitFor([&] {
        const TChannelUser* user = window->State().Members().Find("charlie");
        return user && user->Op;
      }));
    } else {
      EXPECT_TRUE(modes.empty()) << modes.size();
    }
  }
}

// The notify poll: a friend online is listed with the address, someone not
// online never is, and a friend who left is taken off at the next poll.
TEST_F(CtcpScenarios, NotifyPollFollowsAFriendComingAndGoing) {
  RawClient charlie;
  ASSERT_TRUE(charlie.Connect(server.Port()) && charlie.Register("charlie"));
  const std::string bravoAddress = UserHostOf(bravo, "bravo");
  ASSERT_FALSE(bravoAddress.empty());

  TIRCUser friends;
  friends.SetName("Amici");
  friends.Active = true;
  friends.Masks = {"*!*@*"};
  friends.Notify = true;
  friends.NotifyNicks = "bravo,nessuno";
  // Charlie is online, but the only entry naming him is switched off.
  TIRCUser old;
  old.SetName("Vecchi");
  old.Active = false;
  old.Masks = {"*!*@*"};
  old.Notify = true;
  old.NotifyNicks = "charlie";
  InstallUsers({friends, old});

  const TChannelMembers& list = link->ServerWindow().NotifyMembers();
  EXPECT_EQ(list.Count(), 0);
  link->Presence().StartTimers();
  ASSERT_TRUE(WaitFor([&] { return list.Find("bravo") != nullptr; }));
  EXPECT_EQ(list.Find("bravo")->Address, bravoAddress);
  EXPECT_EQ(list.Find("nessuno"), nullptr);
  EXPECT_EQ(list.Find("charlie"), nullptr);
  EXPECT_EQ(list.Count(), 1);
  // Only active entries are asked about, and only the nicks the server
  // reported online are looked up.
  EXPECT_EQ(Sent("ISON"), std::vector<std::string>{"ISON bravo nessuno"});
  EXPECT_EQ(Sent("USERHOST"), std::vector<std::string>{"USERHOST bravo"});
  // ngircd watches no nicks for its clients: the poll is all there is.
  EXPECT_EQ(link->Features().MonitorLimit(), 0u);
  EXPECT_EQ(Sent("MONITOR"), std::vector<std::string>{});

  // Once the server closed Bravo's connection the quit is known to it.
  bravo.Send("QUIT :a dopo");
  ASSERT_FALSE(bravo.WaitFor("ERROR", 10000).empty());
  link->Presence().PollNotifyList();
  EXPECT_TRUE(WaitFor([&] { return list.Find("bravo") == nullptr; }));
  EXPECT_EQ(list.Count(), 0);
  EXPECT_EQ(Sent("ISON").size(), 2u);
  EXPECT_EQ(Sent("USERHOST").size(), 1u);
}

// Servers answer USERHOST about five nicks at most: with seven friends
// online every one of them is still reported, their addresses asked in
// lines of five and less.
TEST_F(CtcpScenarios, NotifyPollReportsEveryFriendOnline) {
  std::vector<std::unique_ptr<RawClient>> people;
  std::string nicks;
  for (int i = 1; i <= 7; ++i) {
    const std::string nick = "amico" + std::to_string(i);
    people.push_back(std::make_unique<RawClient>());
    ASSERT_TRUE(people.back()->Connect(server.Port()) && people.back()->Register(nick)) << nick;
    nicks += (i > 1 ? "," : "") + nick;
  }
  TIRCUser friends;
  friends.SetName("Amici");
  friends.Active = true;
  friends.Masks = {"*!*@*"};
  friends.Notify = true;
  friends.NotifyNicks = nicks + ",assente";
  InstallUsers({friends});

  const TChannelMembers& list = link->ServerWindow().NotifyMembers();
  link->Presence().StartTimers();
  ASSERT_TRUE(WaitFor([&] { return list.Count() == 7; })) << list.Count();
  for (int i = 1; i <= 7; ++i) {
    const TChannelUser* user = list.Find("amico" + std::to_string(i));
    ASSERT_NE(user, nullptr) << i;
    EXPECT_NE(user->Address.find('@'), std::string::npos) << user->Address;
  }
  EXPECT_EQ(list.Find("assente"), nullptr);
  EXPECT_EQ(Sent("USERHOST"), (std::vector<std::string>{"USERHOST amico1 amico2 amico3 amico4 amico5",
                                                        "USERHOST amico6 amico7"}));
  EXPECT_EQ(link->Waiters().Count(), 0u);  // every answer was read
}

// The lag probe goes to the link's own nick and comes back as a CTCP reply:
// the measured lag shows in the server window's second panel.
TEST_F(CtcpScenarios, LagProbeShowsTheMeasuredLag) {
  TServerForm& window = link->ServerWindow();
  EXPECT_EQ(window.StatusText(1).rfind("LAG:", 0), std::string::npos) << window.StatusText(1);
  link->Presence().StartTimers();
  ASSERT_TRUE(WaitFor([&] { return window.StatusText(1).rfind("LAG:", 0) == 0; })) << window.StatusText(1);
  EXPECT_GE(link->Presence().Lag(), 0);
  EXPECT_LT(link->Presence().Lag(), 3000);

  // The probe is answered silently, while another user's PING is reported
  // and answered with its own stamp.
  const std::size_t from = Mark(bravo);
  bravo.Send("PRIVMSG mario :\x01PING 777\x01");
  ASSERT_FALSE(bravo.WaitFor("\x01PING 777\x01", 10000, from).empty());
  EXPECT_TRUE(ViewShows(window.View(), FormatMessage(mcCtcpRequest, {"bravo", "PING"})));
  EXPECT_FALSE(ViewShows(window.View(), FormatMessage(mcCtcpRequest, {"mario", "PING"})));
}
