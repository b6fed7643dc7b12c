// What a bouncer replays from before the session (lines whose server time is
// earlier than the server's welcome) is shown but never answered: no CTCP
// reply, no op or voice on request, no greeting or automatic mode on a join.
// The same lines sent live are answered as always.
#include <gtest/gtest.h>

#include "config/global_data.h"
#include "config/user_database.h"
#include "irc/desktop_port/installed_desktop.h"
#include "irc/protocol/server_link.h"
#include "irc/windows/desktop_notices.h"
#include "irc/state/target_list.h"
#include "irc/windows/chat_form.h"
#include "irc/windows/server_form.h"
#include "platform/event_loop.h"
#include "support/fake_irc_server.h"
#include "support/test_app.h"
#include "support/view_text.h"

namespace {

constexpr const char* kWelcome = "2026-12-13T20:00:00.000Z";
constexpr const char* kBefore = "2026-12-13T19:00:00.000Z";
constexpr const char* kLive = "2026-12-13T20:00:05.000Z";

class BouncerReplayTest : public ::testing::Test {
 protected:
  void SetUp() override {
    link.SetListener(&attention);
    home.WriteFile("prefs.ini", "[Server]\nPingTimeout=0\nAutoReconnect=0\n");
    RecreateGlobalData();
    auto list = std::make_unique<TIRCUsersList>();
    TIRCUser& anna = list->Add(std::make_unique<TIRCUser>());
    anna.SetName("Anna");
    anna.Masks = {"anna!*@*"};
    anna.Active = true;
    anna.AutoOp = true;
    anna.AutoHi = true;
    anna.AutoHiMessage = "Ciao %s!";
    anna.OpRequest.Active = true;
    anna.OpRequest.PasswordNeeded = false;
    anna.OpRequest.OnChannels = false;
    SetUsersList(std::move(list));
    link.SetServerPort(server.Port());
    link.SetFirstNick("me");
    link.Connect();
    ASSERT_TRUE(server.WaitForLine("NICK me"));
    server.Send(":srv CAP * LS :server-time\r\n");
    ASSERT_TRUE(server.WaitForLine("CAP REQ :server-time"));
    server.Send(":srv CAP * ACK :server-time\r\n");
    ASSERT_TRUE(server.WaitForLine("CAP END"));
    server.Send("@time=" + std::string(kWelcome) + " :srv 001 me :Benvenuto\r\n");
    ASSERT_TRUE(platform::RunLoopUntil([&] { return link.Connected(); }, 5000));
    link.RunCommand("", "/JOIN #c");
    ASSERT_TRUE(server.WaitForLine("JOIN #c"));
    server.Send(":me!u@h JOIN :#c\r\n:srv 353 me = #c :@me\r\n:srv 366 me #c :End\r\n");
    ASSERT_TRUE(platform::RunLoopUntil([&] { return link.Targets().Find("#c") != nullptr; }, 5000));
  }
  void TearDown() override { SetUsersList(nullptr); }

  // Sends the lines and answers what the link sent back up to the moment
  // `last` arrived (lines are handled in order, so everything the earlier
  // lines gave rise to came before it).
  std::vector<std::string> Answers(const std::vector<std::string>& lines, const std::string& last) {
    const std::size_t mark = server.Lines().size();
    for (const std::string& line : lines) server.Send(line + "\r\n");
    const int at = server.WaitForLineAt(last, mark);
    EXPECT_GE(at, 0) << "no " << last;
    std::vector<std::string> sent;
    for (std::size_t i = mark; at >= 0 && i <= static_cast<std::size_t>(at); ++i) sent.push_back(server.Lines()[i]);
    return sent;
  }

  TempHome home;
  FakeIrcServer server;
  TDesktopAttention attention;
  TIRCServerLink link;
};

}  // namespace

TEST_F(BouncerReplayTest, ReplayedLinesAreShownButNotAnswered) {
  const struct {
    const char* line;  // after the time tag
    std::vector<std::string> live;
  } cases[] = {
      {":anna!a@h PRIVMSG me :\x01VERSION\x01", {"NOTICE anna :\x01VERSION"}},
      {":anna!a@h PRIVMSG me :!DozyOP #c", {"NOTICE anna :OP convalidato", "MODE #c +o anna"}},
      {":anna!a@h JOIN :#c", {"PRIVMSG #c :Ciao anna!", "MODE #c +o anna"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    // The replayed line first, then the same line live: only the live one is
    // answered.
    const std::vector<std::string> sent =
        Answers({"@time=" + std::string(kBefore) + " " + c.line, "@time=" + std::string(kLive) + " " + c.line},
                c.live.back());
    ASSERT_EQ(sent.size(), c.live.size()) << (sent.empty() ? "" : sent[0]);
    for (std::size_t i = 0; i < sent.size(); ++i) EXPECT_EQ(sent[i].rfind(c.live[i], 0), 0u) << sent[i];
  }
  // The replayed request was shown all the same.
  EXPECT_TRUE(ViewShows(link.ServerWindow().View(), "VERSION"));
}

// A bouncer or a server may send what the user missed inside a batch
// (chathistory): its lines keep their times, and what is old is still not
// answered; a batch that is no chathistory changes nothing either.
TEST_F(BouncerReplayTest, ReplayedLinesInsideABatchAreNotAnsweredEither) {
  for (const char* type : {"chathistory #c", "znc.in/playback", "netjoin a b"}) {
    SCOPED_TRACE(type);
    const std::string ref = std::string("b") + type[0];
    const std::string tags = "@batch=" + ref + ";time=";
    const std::vector<std::string> sent = Answers(
        {":srv BATCH +" + ref + " " + type, tags + kBefore + " :anna!a@h PRIVMSG me :\x01VERSION\x01",
         tags + kBefore + " :anna!a@h PRIVMSG me :!DozyOP #c", ":srv BATCH -" + ref,
         "PING :fine" + ref},
        "PONG fine" + ref);
    ASSERT_EQ(sent.size(), 1u) << sent[0];
  }
}

// What the bouncer replays is old news: shown, never a desktop notice; the
// same lines live are.
TEST_F(BouncerReplayTest, ReplayedLinesAreNoDesktopNotices) {
  const char* lines[] = {":anna!a@h PRIVMSG me :ci sei?", ":anna!a@h PRIVMSG #c :me: guarda",
                         ":anna!a@h INVITE me :#segreto"};
  for (const char* when : {kBefore, kLive}) {
    SCOPED_TRACE(when);
    RecordedUIServices().notices.clear();
    std::vector<std::string> sent;
    for (const char* line : lines) sent.push_back("@time=" + std::string(when) + " " + line);
    const std::string token = when == kBefore ? "replayed" : "live";
    sent.push_back("PING :" + token);
    Answers(sent, "PONG " + token);
    EXPECT_EQ(RecordedUIServices().notices.size(), when == kBefore ? 0u : 3u);
  }
  auto* anna = static_cast<TChatForm*>(link.Targets().TargetWindow("anna"));
  ASSERT_NE(anna, nullptr);
  EXPECT_TRUE(ViewShows(anna->View(), "ci sei?"));
}

// ZNC stamps the welcome it plays to a client with the time of its own
// first connection, so what it missed since looks newer than the welcome:
// inside a playback the lines are history all the same. A batch of another
// kind with the same lines changes nothing.
TEST_F(BouncerReplayTest, APlaybackIsHistoryWhateverTheTimesOfItsLines) {
  const struct {
    const char* type;
    bool history;
  } cases[] = {{"znc.in/playback anna", true}, {"chathistory anna", true}, {"labeled-response", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.type);
    RecordedUIServices().notices.clear();
    const std::string ref = std::string("p") + c.type[0];
    const std::string tags = "@batch=" + ref + ";time=" + kLive + " ";
    const std::vector<std::string> sent =
        Answers({":srv BATCH +" + ref + " " + c.type, tags + ":anna!a@h PRIVMSG me :\x01VERSION\x01",
                 tags + ":anna!a@h PRIVMSG me :sei tornata?", ":srv BATCH -" + ref, "PING :fine" + ref},
                "PONG fine" + ref);
    const bool answered = sent.size() == 2 && sent[0].rfind("NOTICE anna :\x01VERSION", 0) == 0;
    EXPECT_EQ(answered, !c.history) << sent[0];
    EXPECT_EQ(RecordedUIServices().notices.size(), c.history ? 0u : 1u);
  }
}
