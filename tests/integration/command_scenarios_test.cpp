// Typed commands against real servers, ngircd and ircd-irc2: what the user
// types goes through the command interpreter, and other users on the same
// server check what reached them. Bravo makes the channel before the user
// joins it (so the link knows no address of Bravo's) and makes the user an
// operator; on the 2.11 server alone only "!" channels give their creator op.
#include <gtest/gtest.h>

#include <chrono>
#include <memory>
#include <string>
#include <vector>

#include "encoding/utf8.h"
#include "irc/commands/command_interpreter.h"
#include "irc/desktop_port/installed_desktop.h"
#include "irc/protocol/server_link.h"
#include "irc/state/target_list.h"
#include "irc/windows/channel_form.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "platform/idle_queue.h"
#include "support/irc2_server.h"
#include "support/line_tap.h"
#include "support/live_server_fixture.h"
#include "support/ngircd_server.h"
#include "support/raw_client.h"
#include "support/running_server.h"
#include "support/test_app.h"
#include "support/view_text.h"

namespace {

using Clock = std::chrono::steady_clock;

// A received line with the trailing parameter's colon taken away: servers
// differ in when they write it, and the tests care about the words.
std::string Plain(std::string line) {
  for (std::size_t at; (at = line.find(" :")) != std::string::npos;) line.erase(at + 1, 1);
  return line;
}

// The received lines from `from` on that contain `text`, in plain form.
std::vector<std::string> LinesWith(RawClient& client, std::size_t from, const std::string& text) {
  std::vector<std::string> found;
  for (std::size_t i = from; i < client.Lines().size(); ++i)
    if (client.Lines()[i].find(text) != std::string::npos) found.push_back(Plain(client.Lines()[i]));
  return found;
}

// The masks of a channel's list (b, e or I) as the server keeps it.
std::vector<std::string> ListOf(RawClient& asker, const std::string& channel, char mode) {
  const std::string entry = mode == 'b' ? " 367 " : mode == 'e' ? " 348 " : " 346 ";
  const std::string end = mode == 'b' ? " 368 " : mode == 'e' ? " 349 " : " 347 ";
  const std::size_t from = Mark(asker);
  asker.Send("MODE " + channel + " " + mode);
  if (asker.WaitFor(end, 10000, from).empty()) return {"(no end of list)"};
  std::vector<std::string> masks;
  for (const std::string& line : LinesWith(asker, from, entry)) {
    // ":server 367 me channel mask [setter time]"
    std::vector<std::string> words;
    for (std::size_t start = 0; start < line.size();) {
      std::size_t space = line.find(' ', start);
      if (space == std::string::npos) space = line.size();
      words.push_back(line.substr(start, space - start));
      start = space + 1;
    }
    if (words.size() > 4) masks.push_back(words[4]);
  }
  return masks;
}

bool Contains(const std::vector<std::string>& list, const std::string& item) {
  for (const std::string& x : list)
    if (x == item) return true;
  return false;
}

// The fake clock for the life of the object, starting from the real one so
// that running timers see no jump.
class ScopedFakeClock {
 public:
  ScopedFakeClock() { platform::SetFakeClock(platform::NowUnix(), platform::TickMs()); }
  ~ScopedFakeClock() { platform::ClearFakeClock(); }
  ScopedFakeClock(const ScopedFakeClock&) = delete;
  ScopedFakeClock& operator=(const ScopedFakeClock&) = delete;
};

std::string ListedAs(const TChannelForm& window, const std::string& nick) {
  const TChannelUser* user = window.State().Members().Find(nick);
  return user ? TIRCUserList::DisplayText(*user) : "(absent)";
}

}  // namespace

class CommandScenarios : public LiveServerTest {
 protected:
  void SetUp() override {
    LiveServerTest::SetUp();
    if (HasFatalFailure()) return;
    link = std::make_unique<TIRCServerLink>();
    // The link talks to the server through the tap, which keeps its lines.
    ASSERT_TRUE(tap.Start(server->Port()));
    PrepareLink(*link, "mario", tap.Port(), "murmel");
    link->Connect();
    ASSERT_TRUE(WaitFor([&] { return link->Connected(); }));
    ASSERT_TRUE(bravo.Connect(server->Port()) && bravo.Register("bravo"));
  }

  void TearDown() override {
    link.reset();
    LiveServerTest::TearDown();
  }

  // Bravo makes the channel, the link joins it and Bravo makes the user an
  // operator; sets `channel` (the server's full name) and `window`.
  void OpenChannel(const std::string& name) {
    const bool safe = GetParam() == ServerKind::Irc2;
    const std::size_t from = Mark(bravo);
    bravo.Send("JOIN " + std::string(safe ? "!!" : "#") + name);
    const std::string join = Plain(bravo.WaitFor(" JOIN ", 10000, from));
    ASSERT_FALSE(join.empty());
    channel = join.substr(join.rfind(' ') + 1);

    ExecuteCommand(*link, "", "/JOIN " + std::string(safe ? "!" : "#") + name);
    ASSERT_TRUE(WaitFor([&] {
      TIRCCommChanUser* t = link->Targets().Find(channel);
      window = t ? AsChannelForm(t->Window()) : nullptr;
      return window && window->State().Members().Find("bravo") && window->State().Members().Find("mario");
    })) << channel;
    bravo.Send("MODE " + channel + " +o mario");
    ASSERT_TRUE(WaitFor([&] { return window->State().HasOwnModes("o"); }));
  }

  // Another user comes into the channel and the link has seen it.
  void Enter(RawClient& client, const std::string& nick) {
    ASSERT_TRUE(client.Connect(server->Port()) && client.Register(nick));
    client.Send("JOIN " + channel);
    ASSERT_TRUE(WaitFor([&] { return window->State().Members().Find(nick); }));
  }

  // Servers handle one client's lines in order: once `watcher` has a line
  // the link sent now, whatever the link sent before has reached it too.
  void Barrier(RawClient& watcher, const std::string& watcherNick) {
    const std::string text = "barriera " + std::to_string(++barriers);
    const std::size_t from = Mark(watcher);
    link->SendLine("PRIVMSG " + watcherNick + " :" + text);
    ASSERT_FALSE(watcher.WaitFor(text, 10000, from).empty()) << text;
  }

  // What the link sent from line `from` on that begins with `head` (all
  // but the answers to the server's pings when `head` is empty).
  std::vector<std::string> SentFrom(std::size_t from, const std::string& head) const {
    std::vector<std::string> found;
    for (std::size_t i = from; i < tap.Sent().size(); ++i) {
      const std::string& line = tap.Sent()[i];
      if (line.rfind(head, 0) == 0 && (!head.empty() || line.rfind("PONG", 0) != 0)) found.push_back(line);
    }
    return found;
  }

  std::unique_ptr<TIRCServerLink> link;
  LineTap tap;
  RawClient bravo;
  std::string channel;
  TChannelForm* window = nullptr;
  int barriers = 0;
};

// Typed in the channel window: voice, op, topic and a kick with the quick
// reason, each reaching the others and the window's own nick list.
TEST_P(CommandScenarios, OperatorCommandsTypedInTheChannel) {
  ASSERT_NO_FATAL_FAILURE(OpenChannel("strumenti"));
  RawClient charlie;
  ASSERT_NO_FATAL_FAILURE(Enter(charlie, "charlie"));
  ASSERT_EQ(ListedAs(*window, "charlie"), "charlie");

  struct Case {
    const char* typed;
    const char* change;  // the MODE the others see
    const char* listed;  // charlie's entry in the nick list afterwards
  };
  for (const Case& c : {Case{"/voice charlie", "+v charlie", "+charlie"},
                        Case{"/op charlie", "+o charlie", "@charlie"}}) {
    SCOPED_TRACE(c.typed);
    const std::size_t from = Mark(charlie);
    window->SendText(c.typed);
    const std::string mode = Plain(charlie.WaitFor(" MODE ", 10000, from));
    EXPECT_NE(mode.find("MODE " + channel + " " + c.change), std::string::npos) << mode;
    EXPECT_EQ(mode.rfind(":mario!", 0), 0u) << mode;
    EXPECT_TRUE(WaitFor([&] { return ListedAs(*window, "charlie") == c.listed; })) << ListedAs(*window, "charlie");
  }

  std::size_t from = Mark(charlie);
  window->SendText("/topic " + channel + " Nuovo topic");
  const std::string topic = Plain(charlie.WaitFor(" TOPIC ", 10000, from));
  EXPECT_NE(topic.find("TOPIC " + channel + " Nuovo topic"), std::string::npos) << topic;
  EXPECT_TRUE(WaitFor([&] { return window->Subtitle() == "Nuovo topic"; })) << window->Subtitle();

  from = Mark(charlie);
  window->SendText("/kick charlie");
  const std::string kick = Plain(charlie.WaitFor(" KICK ", 10000, from));
  EXPECT_NE(kick.find("KICK " + channel + " charlie Pedata veloce!"), std::string::npos) << kick;
  EXPECT_TRUE(WaitFor([&] { return !window->State().Members().Find("charlie"); }));
}

// Setting a ban on somebody whose address the link does not know yet, lifting
// every ban that matches a person at once, a timed ban, and the exception and
// invitation lists.
TEST_P(CommandScenarios, BansExceptionsAndInvitations) {
  ASSERT_NO_FATAL_FAILURE(OpenChannel("bandi"));
  RawClient charlie;
  ASSERT_NO_FATAL_FAILURE(Enter(charlie, "charlie"));
  const std::string bravoHost = UserHostOf(charlie, "bravo");
  const std::string charlieHost = UserHostOf(charlie, "charlie");
  ASSERT_NE(bravoHost.find('@'), std::string::npos) << bravoHost;
  ASSERT_NE(charlieHost.find('@'), std::string::npos) << charlieHost;

  // Bravo was there before the user: the names list gave no address, so the
  // link asks the server for it and bans the whole address it gets.
  {
    ASSERT_EQ(link->Targets().LookUpUser(channel, "bravo"), "");
    const std::size_t waiters = link->Waiters().Count();
    const std::size_t sent = tap.Sent().size();
    const std::size_t from = Mark(charlie);
    ExecuteCommand(*link, channel, "/ban bravo");
    const std::string ban = Plain(charlie.WaitFor(" +b ", 10000, from));
    EXPECT_NE(ban.find("MODE " + channel + " +b bravo!" + bravoHost), std::string::npos) << ban;
    EXPECT_EQ(SentFrom(sent, ""),
              (std::vector<std::string>{"USERHOST bravo", "MODE " + channel + " +b bravo!" + bravoHost}));
    EXPECT_EQ(link->Targets().LookUpUser(channel, "bravo"), bravoHost);
    EXPECT_EQ(link->Waiters().Count(), waiters);
    EXPECT_TRUE(Contains(ListOf(charlie, channel, 'b'), "bravo!" + bravoHost));
  }

  // Two bans match Charlie, one does not: one line lifts both. ngircd passes
  // such a line on as one line per mask, so the line itself is read at the tap.
  {
    const std::string byNick = "charlie!*@*", byAddress = "*!" + charlieHost, other = "zeta!*@*";
    std::size_t from = Mark(charlie);
    bravo.Send("MODE " + channel + " +bbb " + byNick + " " + byAddress + " " + other);
    ASSERT_FALSE(charlie.WaitFor(other, 10000, from).empty());
    const std::size_t sent = tap.Sent().size();
    from = Mark(charlie);
    ExecuteCommand(*link, channel, "/unban charlie");
    ASSERT_FALSE(charlie.WaitFor(" -b", 10000, from).empty());
    ASSERT_NO_FATAL_FAILURE(Barrier(charlie, "charlie"));
    const std::vector<std::string> lifts = SentFrom(sent, "MODE " + channel + " -");
    ASSERT_EQ(lifts.size(), 1u) << ::testing::PrintToString(lifts);
    const std::string head = "MODE " + channel + " -bb ";
    ASSERT_EQ(lifts[0].rfind(head, 0), 0u) << lifts[0];
    const std::string masks = lifts[0].substr(head.size());
    EXPECT_TRUE(masks == byNick + " " + byAddress || masks == byAddress + " " + byNick) << masks;
    EXPECT_EQ(SentFrom(sent, "USERHOST"), std::vector<std::string>{"USERHOST charlie"});
    EXPECT_EQ(SentFrom(sent, "MODE " + channel + " b"), std::vector<std::string>{"MODE " + channel + " b"});

    const std::vector<std::string> seen = LinesWith(charlie, from, " MODE " + channel + " -b");
    for (const std::string& mask : {byNick, byAddress}) {
      bool lifted = false;
      for (const std::string& line : seen) lifted = lifted || line.find(" " + mask) != std::string::npos;
      EXPECT_TRUE(lifted) << mask << " in " << ::testing::PrintToString(seen);
    }
    const std::vector<std::string> left = ListOf(charlie, channel, 'b');
    EXPECT_FALSE(Contains(left, byNick));
    EXPECT_FALSE(Contains(left, byAddress));
    EXPECT_TRUE(Contains(left, other));
    EXPECT_TRUE(Contains(left, "bravo!" + bravoHost));
  }

  // A ban for two seconds, on the fake clock so that a server that holds back
  // a busy client's lines cannot blur when the link lifted it.
  {
    ScopedFakeClock clock;
    const std::string mask = "charlie!" + charlieHost;
    const std::string lift = "MODE " + channel + " -b " + mask;
    const int timers = link->Timers().Count();
    const std::size_t sent = tap.Sent().size();
    const std::size_t from = Mark(charlie);
    ExecuteCommand(*link, channel, "/ban -u2 " + channel + " charlie");
    // A group's first pass only notes the time; the lifting timer may be the
    // group's first, so the count starts here.
    link->Timers().Tick(platform::TickMs());
    const std::string set = Plain(charlie.WaitFor(" +b ", 10000, from));
    EXPECT_NE(set.find("MODE " + channel + " +b " + mask), std::string::npos) << set;
    EXPECT_EQ(link->Timers().Count(), timers + 1);

    platform::AdvanceFakeClock(1900);
    link->Timers().Tick(platform::TickMs());
    ASSERT_NO_FATAL_FAILURE(Barrier(charlie, "charlie"));
    EXPECT_TRUE(SentFrom(sent, "MODE " + channel + " -").empty()) << "lifted before its time";
    EXPECT_TRUE(Contains(ListOf(charlie, channel, 'b'), mask));

    platform::AdvanceFakeClock(100);
    link->Timers().Tick(platform::TickMs());
    const std::string lifted = Plain(charlie.WaitFor(" -b ", 10000, from));
    EXPECT_NE(lifted.find(lift), std::string::npos) << lifted;
    EXPECT_EQ(SentFrom(sent, "MODE " + channel + " -"), std::vector<std::string>{lift});
    EXPECT_EQ(link->Timers().Count(), timers);
    EXPECT_FALSE(Contains(ListOf(charlie, channel, 'b'), mask));
  }

  struct Case {
    const char* command;
    char mode;
  };
  for (const Case& c : {Case{"/exceptban", 'e'}, Case{"/perminvite", 'I'}}) {
    SCOPED_TRACE(c.command);
    const std::string mask = "charlie!" + charlieHost;
    const std::size_t from = Mark(charlie);
    ExecuteCommand(*link, channel, std::string(c.command) + " " + channel + " charlie");
    const std::string set = Plain(charlie.WaitFor(std::string(" +") + c.mode + " ", 10000, from));
    EXPECT_NE(set.find("MODE " + channel + " +" + c.mode + " " + mask), std::string::npos) << set;
    EXPECT_TRUE(Contains(ListOf(charlie, channel, c.mode), mask));
  }
}

// A private message with its echo, a query window, and a file played to the
// channel a line at a time.
TEST_P(CommandScenarios, MessagesQueriesAndPlayback) {
  ASSERT_NO_FATAL_FAILURE(OpenChannel("messaggi"));
  window->SetActive(true);

  std::size_t from = Mark(bravo);
  window->SendText("/msg bravo ciao");
  const std::string message = Plain(bravo.WaitFor(" PRIVMSG ", 10000, from));
  EXPECT_EQ(message.rfind(":mario!", 0), 0u) << message;
  EXPECT_NE(message.find(" PRIVMSG bravo ciao"), std::string::npos) << message;
  EXPECT_TRUE(ViewShows(window->View(), "->\x02 MSG:\x0F [\x03" "2bravo\x0F] ciao"));

  // Without text the query only opens the window: nothing goes to Bravo.
  ASSERT_EQ(link->Targets().TargetWindow("bravo"), nullptr);
  from = Mark(bravo);
  ExecuteCommand(*link, channel, "/query bravo");
  ASSERT_TRUE(WaitFor([&] { return link->Targets().TargetWindow("bravo") != nullptr; }));
  EXPECT_EQ(AsChannelForm(link->Targets().TargetWindow("bravo")), nullptr);
  ASSERT_NO_FATAL_FAILURE(Barrier(bravo, "bravo"));
  EXPECT_EQ(LinesWith(bravo, from, " PRIVMSG ").size(), 1u);  // the barrier alone

  home.WriteFile("canzone.txt", "prima riga\nseconda riga\r\nterza riga\n");
  const std::vector<std::string> expected = {"prima riga", "seconda riga", "terza riga"};
  from = Mark(bravo);
  const Clock::time_point typed = Clock::now();
  ExecuteCommand(*link, channel, "/play " + channel + " " + home.Path() + "canzone.txt 500");
  std::vector<std::string> played;
  std::vector<long long> at;
  WaitFor(
      [&] {
        bravo.Poll();
        const std::vector<std::string> now = LinesWith(bravo, from, " PRIVMSG " + channel + " ");
        for (std::size_t i = played.size(); i < now.size(); ++i) {
          played.push_back(now[i].substr(now[i].find(" PRIVMSG " + channel + " ") + channel.size() + 10));
          at.push_back(std::chrono::duration_cast<std::chrono::milliseconds>(Clock::now() - typed).count());
        }
        return played.size() >= expected.size();
      },
      10000);
  EXPECT_EQ(played, expected);
  ASSERT_EQ(at.size(), expected.size());
  EXPECT_GE(at.back(), 800);
  EXPECT_GE(at.back() - at.front(), 400);
  EXPECT_TRUE(WaitFor([&] { return link->Limits().RunningPlaybacks() == 0; }));
}

// A line of 2000 characters typed in the channel, accented letters among
// them: the server keeps the user connected, and Bravo gets the whole text in
// several lines of at most 512 bytes, none cut inside a character; the
// window shows each part as its own line.
TEST_P(CommandScenarios, ALongLineArrivesWholeInLinesThatFit) {
  ASSERT_NO_FATAL_FAILURE(OpenChannel("lunghe"));
  std::string text;
  for (int i = 0; utf8::CharCount(text) < 2000; ++i) text += "città" + std::to_string(i) + " perché è così ";
  text += "fine";
  const int shownBefore = window->View().Count();
  const std::size_t from = Mark(bravo);
  window->SendText(text);

  const std::string head = " PRIVMSG " + channel + " :";
  std::vector<std::string> lines;
  std::string received;
  WaitFor(
      [&] {
        bravo.Poll();
        lines.clear();
        received.clear();
        for (std::size_t i = from; i < bravo.Lines().size(); ++i) {
          const std::string& line = bravo.Lines()[i];
          const std::size_t at = line.find(head);
          if (line.rfind(":mario!", 0) != 0 || at == std::string::npos) continue;
          lines.push_back(line);
          received += (received.empty() ? "" : " ") + line.substr(at + head.size());
        }
        return received.size() >= text.size();
      },
      // ircd-irc2 holds back a client's long lines (a penalty of seconds a
      // line): on a busy machine six of them take longer than half a minute.
      90000);
  EXPECT_EQ(received, text);
  EXPECT_GE(lines.size(), 4u);
  for (const std::string& line : lines) {
    EXPECT_LE(line.size() + 2, 512u) << line;
    EXPECT_TRUE(utf8::IsValid(line)) << line;
  }
  EXPECT_TRUE(link->Connected());
  EXPECT_EQ(window->View().Count() - shownBefore, static_cast<int>(lines.size()));
}

INSTANTIATE_TEST_SUITE_P(Servers, CommandScenarios, ::testing::Values(ServerKind::Ngircd, ServerKind::Irc2),
                         [](const auto& info) { return info.param == ServerKind::Ngircd ? "ngircd" : "irc2"; });
