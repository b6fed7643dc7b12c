// The notify list on a server that watches nicks for its clients (MONITOR):
// what the link asks it to watch, what stays with the ISON poll, and the
// replies that bring friends in and out of the server window's list, the
// same as the poll does. Every test builds a real user database.
#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "config/names.h"
#include "config/user_database.h"
#include "irc/protocol/server_features.h"
#include "irc/protocol/presence.h"
#include "irc/protocol/waiters.h"
#include "irc/windows/server_form.h"
#include "platform/beep.h"
#include "platform/clock.h"
#include "support/link_fixture.h"
#include "support/shown_lines.h"
#include "text/message_categories.h"

namespace {

using Lines = std::vector<std::string>;

class MonitorFixture : public LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    auto list = std::make_unique<TIRCUsersList>();
    users = list.get();
    SetUsersList(std::move(list));
  }
  void TearDown() override {
    SetUsersList(nullptr);
    LinkFixture::TearDown();
  }

  // A person whose nicks are on the notify list, recognised by `mask`.
  TIRCUser& Friend(const std::string& nicks, const std::string& mask = "*!*@*") {
    TIRCUser& user = users->Add(std::make_unique<TIRCUser>());
    user.SetName("Amici" + std::to_string(users->Count()));
    user.Masks = {mask};
    user.Active = true;
    user.Notify = true;
    user.NotifyNicks = nicks;
    return user;
  }

  // The server's 005 line, handed to the link as a received line is.
  void Announce(const std::string& tokens) { Recv(":127.0.0.1 005 me " + tokens + " :are supported by this server"); }

  Lines Poll() {
    const std::size_t mark = SentMark();
    link.Presence().PollNotifyList();
    return SentSince(mark);
  }

  Lines Answer(const std::string& line) {
    const std::size_t mark = SentMark();
    Recv(line);
    return SentSince(mark);
  }

  // The friends list of the server window, top to bottom.
  std::string Friends() {
    const TIRCUserList& list = link.ServerWindow().NotifyList();
    std::string names;
    for (int i = 0; i < list.Count(); ++i) names += (i ? " " : "") + list.Item(i).Nick;
    return names;
  }

  TIRCUsersList* users = nullptr;
};

// What one poll sends, by what the server announced and what the notify
// list holds; a second poll sends the ISON lines again and nothing else,
// since the server keeps watching.
struct PollCase {
  const char* name;
  const char* announced;
  const char* nicks;
  Lines sent;
};

class MonitorPollTest : public MonitorFixture, public ::testing::WithParamInterface<PollCase> {};

TEST_P(MonitorPollTest, WatchedNicksLeaveThePoll) {
  const PollCase& c = GetParam();
  Announce(c.announced);
  Friend(c.nicks);
  EXPECT_EQ(Poll(), c.sent);
  Lines again;
  std::copy_if(c.sent.begin(), c.sent.end(), std::back_inserter(again),
               [](const std::string& line) { return line.rfind("ISON ", 0) == 0; });
  EXPECT_EQ(Poll(), again);
}

const PollCase kPollCases[] = {
    {"NoMonitor", "CHANTYPES=#&", "anna,bruno", {"ISON anna bruno"}},
    {"ZeroIsNoMonitor", "MONITOR=0", "anna,bruno", {"ISON anna bruno"}},
    {"NoNumberNoLimit", "MONITOR", "anna,bruno", {"MONITOR + anna,bruno"}},
    {"BeyondTheLimitPolled", "MONITOR=1", "anna,bruno,carlo", {"MONITOR + anna", "ISON bruno carlo"}},
    {"MasksPolled", "MONITOR=10", "anna,b*,c?rlo", {"MONITOR + anna", "ISON b* c?rlo"}},
    {"OneNickOnce", "MONITOR=10", "anna, ANNA ,anna", {"MONITOR + anna"}},
    {"Rfc1459Case", "MONITOR=10", "[anna],{anna}", {"MONITOR + [anna]"}},
    {"AsciiCase", "MONITOR=10 CASEMAPPING=ascii", "[anna],{anna}", {"MONITOR + [anna],{anna}"}},
    {"LongerThanNicklenPolled", "MONITOR=10 NICKLEN=9", "anna,bartolomeo", {"MONITOR + anna", "ISON bartolomeo"}},
};

INSTANTIATE_TEST_SUITE_P(Announced, MonitorPollTest, ::testing::ValuesIn(kPollCases),
                         [](const auto& info) { return std::string(info.param.name); });

// A friend comes and goes: by MONITOR's replies or by the poll's, the
// windows show the same lines, the friends list and the beep are the same.
class MonitorOrPollTest : public MonitorFixture, public ::testing::WithParamInterface<bool> {};

TEST_P(MonitorOrPollTest, ComingAndGoingShowTheSame) {
  const bool monitor = GetParam();
  if (monitor) Announce("MONITOR=5");
  // bruno is on the list, but from an address the person is not known by.
  Friend("anna,bruno", "*!*@*.example");
  const Lines first = Poll();
  EXPECT_EQ(first, monitor ? Lines{"MONITOR + anna,bruno"} : Lines{"ISON anna bruno"});

  const std::size_t mark = SentMark();
  const int beeps = platform::BeepCount();
  TLineWatch watch(link);
  if (monitor) {
    Recv(":127.0.0.1 730 me :anna!a@casa.example,bruno!b@altrove.org");
  } else {
    Recv(":127.0.0.1 303 me :anna bruno");
    Recv(":127.0.0.1 302 me :anna=+a@casa.example bruno=-b@altrove.org");
  }
  const std::vector<TShownLine> came = watch.Take();
  EXPECT_EQ(came, (std::vector<TShownLine>{{kServerWindowName, mcNotifyOn, "***^C2 anna^O \\xC3\\xA8 in^C5 TestNet"}}));
  EXPECT_EQ(Friends(), "anna");
  EXPECT_EQ(link.ServerWindow().NotifyList().Item(0).Address, "a@casa.example");
  EXPECT_EQ(platform::BeepCount(), beeps + 1);

  // Told again: no second line.
  if (monitor) {
    Recv(":127.0.0.1 730 me :anna!a@casa.example");
  } else {
    Poll();
    Recv(":127.0.0.1 303 me :anna");
    Recv(":127.0.0.1 302 me :anna=+a@casa.example");
  }
  EXPECT_EQ(watch.Take(), std::vector<TShownLine>{});

  if (monitor) {
    Recv(":127.0.0.1 731 me :anna,bruno");
  } else {
    Poll();
    Recv(":127.0.0.1 303 me :");
  }
  EXPECT_EQ(watch.Take(),
            (std::vector<TShownLine>{{kServerWindowName, mcNotifyOff, "***^C2 anna^O ha lasciato^C5 TestNet"}}));
  EXPECT_EQ(Friends(), "");
  EXPECT_EQ(platform::BeepCount(), beeps + 2);
  // The server's word is enough: no ISON, no USERHOST.
  const Lines sent = SentSince(mark);
  if (monitor) {
    EXPECT_EQ(sent, Lines{});
  } else {
    EXPECT_FALSE(sent.empty());
  }
}

INSTANTIATE_TEST_SUITE_P(Both, MonitorOrPollTest, ::testing::Bool(),
                         [](const auto& info) { return std::string(info.param ? "Monitor" : "Poll"); });

TEST_F(MonitorFixture, AnAddresslessEntryIsAskedForItsAddress) {
  Announce("MONITOR=5");
  Friend("anna");
  Poll();
  EXPECT_EQ(Answer(":127.0.0.1 730 me :anna"), Lines{"USERHOST anna"});
  EXPECT_EQ(Friends(), "");
  Recv(":127.0.0.1 302 me :anna=+a@casa.example");
  EXPECT_EQ(Friends(), "anna");
}

// A server that repeats a friend's coming without the address: one
// question while it is open, none once the friend is known to be on, and
// a new one only after the friend went and came back. However many friends
// come at once, only so many questions (and waiters) are open.
TEST_F(MonitorFixture, ARepeatedAddresslessEntryIsAskedOnce) {
  Announce("MONITOR=500");
  Friend("anna");
  Poll();
  const std::size_t waiters = link.Waiters().Count();
  const std::size_t mark = SentMark();
  for (int i = 0; i < 3000; ++i) Recv(":127.0.0.1 730 me :anna,ANNA");
  EXPECT_EQ(SentSince(mark), Lines{"USERHOST anna"});
  EXPECT_EQ(link.Waiters().Count(), waiters + 1);
  Recv(":127.0.0.1 302 me :anna=+a@casa.example");
  EXPECT_EQ(Friends(), "anna");
  EXPECT_EQ(link.Waiters().Count(), waiters);
  EXPECT_EQ(Answer(":127.0.0.1 730 me :anna"), Lines{});
  Recv(":127.0.0.1 731 me :anna");
  EXPECT_EQ(Answer(":127.0.0.1 730 me :anna"), Lines{"USERHOST anna"});

  // An unanswered question is asked again once a waiter would have gone.
  Recv(":127.0.0.1 731 me :anna");
  platform::SetFakeClock(platform::NowUnix(), platform::TickMs());
  EXPECT_EQ(Answer(":127.0.0.1 730 me :anna"), Lines{});
  platform::AdvanceFakeClock(TEventPerformer::kLifetime * 1000);
  EXPECT_EQ(Answer(":127.0.0.1 730 me :anna"), Lines{"USERHOST anna"});
  platform::ClearFakeClock();

  // Four hundred friends come at once, twice.
  std::string nicks;
  for (int i = 0; i < 400; ++i) nicks += (i ? "," : "") + std::string("amico") + std::to_string(i);
  Friend(nicks);
  Poll();
  const std::size_t before = SentMark();
  for (int round = 0; round < 2; ++round)
    for (int i = 0; i < 400; i += 100) {
      std::string line;
      for (int j = i; j < i + 100; ++j) line += (j > i ? "," : "") + std::string("amico") + std::to_string(j);
      Recv(":127.0.0.1 730 me :" + line);
    }
  std::size_t asked = 0;
  for (const std::string& line : SentSince(before)) asked += SplitWords(line).size() - 1;
  EXPECT_EQ(asked, TPresence::kMostAddressQuestions - 1);  // anna's question is still open
  EXPECT_EQ(link.Presence().AddressQuestions(), TPresence::kMostAddressQuestions);
}

// Replies a server makes up: nicks never asked for, thousands of entries,
// entries too long to be addresses. None reaches the friends list, sends a
// line, or changes what is watched.
TEST_F(MonitorFixture, HostileRepliesChangeNothing) {
  Announce("MONITOR=5");
  Friend("anna");
  Friend("b*");  // a mask: polled, never watched
  ASSERT_EQ(Poll(), (Lines{"MONITOR + anna", "ISON b*"}));

  auto many = [](const char* prefix, int count, const char* suffix) {
    std::string list;
    for (int i = 0; i < count; ++i) list += (i ? "," : "") + std::string(prefix) + std::to_string(i) + suffix;
    return list;
  };
  const std::string cases[] = {
      ":127.0.0.1 730 me :" + many("x", 5000, "!u@h"),
      ":127.0.0.1 731 me :" + many("x", 5000, ""),
      // The watched nick after more entries than a reply can hold.
      ":127.0.0.1 730 me :" + many("x", 300, "!u@h") + ",anna!a@h",
      ":127.0.0.1 730 me :anna!" + std::string(20000, 'u') + "@h",
      ":127.0.0.1 730 me :anna!a@",
      ":127.0.0.1 730 me :bob!b@h,bruno!b@h",  // on the list through the mask only
      ":127.0.0.1 734 me 5 " + many("x", 5000, "") + " :Monitor list is full.",
      ":127.0.0.1 730 me",
      ":127.0.0.1 730 me :,,,!,!@,",
  };
  TLineWatch watch(link);
  for (const std::string& line : cases) {
    SCOPED_TRACE(line.substr(0, 80));
    EXPECT_EQ(Answer(line), Lines{});
    EXPECT_EQ(watch.Take(), std::vector<TShownLine>{});
    EXPECT_EQ(Friends(), "");
    EXPECT_TRUE(link.Presence().Monitored("anna"));
    EXPECT_EQ(link.Presence().MonitoredCount(), 1u);
  }
  // The list is quiet: nothing shown for the watch's own replies either.
  Recv(":127.0.0.1 732 me :anna");
  Recv(":127.0.0.1 733 me :End of MONITOR list");
  EXPECT_EQ(watch.Take(), std::vector<TShownLine>{});
}

TEST_F(MonitorFixture, WithoutMonitorItsRepliesAreUnknownOnes) {
  Friend("anna");
  ASSERT_EQ(Poll(), Lines{"ISON anna"});
  Recv(":127.0.0.1 303 me :");
  TLineWatch watch(link);
  Recv(":127.0.0.1 730 me :anna!a@casa.example");
  const std::vector<TShownLine> shown = watch.Take();
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_NE(shown[0].text.find("730"), std::string::npos);
  EXPECT_EQ(Friends(), "");
}

// The server's list is full: the nicks it names go back to the poll, asked
// about at once; once the user's list makes room they are offered again.
TEST_F(MonitorFixture, AFullWatchSendsTheRestBackToThePoll) {
  Announce("MONITOR");
  TIRCUser& amici = Friend("anna,bruno,carlo");
  ASSERT_EQ(Poll(), Lines{"MONITOR + anna,bruno,carlo"});
  EXPECT_EQ(Answer(":127.0.0.1 734 me 2 carlo :Monitor list is full."), Lines{"ISON carlo"});
  EXPECT_EQ(Answer(":127.0.0.1 303 me :carlo"), Lines{"USERHOST carlo"});
  Recv(":127.0.0.1 302 me :carlo=+c@h");
  EXPECT_EQ(Friends(), "carlo");
  EXPECT_FALSE(link.Presence().Monitored("carlo"));
  // Not offered again while the list stays as it is.
  EXPECT_EQ(Poll(), Lines{"ISON carlo"});
  EXPECT_EQ(Poll(), Lines{"ISON carlo"});

  amici.NotifyNicks = "bruno,carlo";
  EXPECT_EQ(Poll(), (Lines{"MONITOR - anna", "MONITOR + carlo"}));
  EXPECT_TRUE(link.Presence().Monitored("carlo"));
}

// The user edits the notify list while connected: the next check (the
// closing of the people dialog runs one at once) brings the watch in line.
TEST_F(MonitorFixture, TheWatchFollowsTheNotifyList) {
  Announce("MONITOR=2");
  TIRCUser& amici = Friend("anna,bruno");
  ASSERT_EQ(Poll(), Lines{"MONITOR + anna,bruno"});
  const struct {
    const char* nicks;
    bool notify;
    Lines sent;
  } steps[] = {
      {"bruno,carlo,dario", true, {"MONITOR - anna", "MONITOR + carlo", "ISON dario"}},
      {"bruno,carlo,dario", true, {"ISON dario"}},
      {"BRUNO,carlo,dario", true, {"ISON dario"}},  // the same nick in other letters
      {"dario", true, {"MONITOR - bruno,carlo", "MONITOR + dario"}},
      {"dario", false, {"MONITOR - dario"}},  // the person's notify switched off
      {"anna", true, {"MONITOR + anna"}},
  };
  for (const auto& step : steps) {
    SCOPED_TRACE(step.nicks);
    amici.NotifyNicks = step.nicks;
    amici.Notify = step.notify;
    EXPECT_EQ(Poll(), step.sent);
  }
}

// Many long nicks: every MONITOR line stays well under the protocol's 512
// bytes, each nick is watched once, up to the server's limit, and the rest
// are polled 21 to an ISON line.
class MonitorLinesTest : public MonitorFixture, public ::testing::WithParamInterface<const char*> {};

TEST_P(MonitorLinesTest, LongListsMakeShortLines) {
  Announce(GetParam());
  const std::size_t total = 100;
  std::string nicks;
  std::vector<std::string> all;
  for (std::size_t i = 0; i < total; ++i) {
    all.push_back("amico_dal_nome_lungo" + std::to_string(100 + i));
    nicks += (i ? "," : "") + all.back();
  }
  Friend(nicks);
  const std::size_t watched = link.Features().MonitorLimit() == TServerFeatures::kUnlimited ? total : 30;
  std::vector<std::string> monitorNicks, isonNicks;
  std::vector<std::size_t> isonSizes;
  for (const std::string& line : Poll()) {
    if (line.rfind("MONITOR + ", 0) == 0) {
      EXPECT_LE(line.size(), TPresence::kMonitorLineBytes) << line;
      ForEachListItem(std::string_view(line).substr(10), [&](std::string_view n) {
        monitorNicks.emplace_back(n);
        return false;
      });
    } else {
      ASSERT_EQ(line.rfind("ISON ", 0), 0u) << line;
      const auto words = SplitWords(std::string_view(line).substr(5));
      isonSizes.push_back(words.size());
      for (std::string_view w : words) isonNicks.emplace_back(w);
    }
  }
  EXPECT_EQ(monitorNicks, std::vector<std::string>(all.begin(), all.begin() + watched));
  EXPECT_EQ(isonNicks, std::vector<std::string>(all.begin() + watched, all.end()));
  if (watched < total) {
    EXPECT_EQ(isonSizes, (std::vector<std::size_t>{21, 21, 21, 7}));
  }
}

INSTANTIATE_TEST_SUITE_P(Limits, MonitorLinesTest, ::testing::Values("MONITOR", "MONITOR=30"));

}  // namespace
