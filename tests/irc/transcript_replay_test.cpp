// Sessions recorded from real servers replayed into a link: the recorded
// lines go through the scripted server and the link's socket, as they came
// from ngircd, ircd-irc2 and InspIRCd (the last with its capabilities, tags
// and all), and the user's commands are typed where the
// user typed them (the join waiter then sees its JOIN, NAMES and MODE
// replies). Then every line of every window, with its window and category,
// and at the end every channel's nick list (the second column then holds the
// number of members), is compared with a golden file beside the recording.
//
// The recordings come from tests/integration/transcript_recorder_test.cpp;
// MURMEL_UPDATE_GOLDEN=1 rewrites the golden files from what the program
// shows now. Read the difference before taking it.
#include <gtest/gtest.h>

#include <fstream>
#include <memory>
#include <string>
#include <vector>

#include "irc/commands/command_interpreter.h"
#include "irc/desktop_port/installed_desktop.h"
#include "irc/protocol/irc_texts.h"
#include "irc/protocol/server_link.h"
#include "irc/state/target_list.h"
#include "irc/windows/channel_form.h"
#include "net/sockets.h"
#include "platform/event_loop.h"
#include "platform/idle_queue.h"
#include "support/fake_irc_server.h"
#include "support/golden.h"
#include "support/shown_lines.h"
#include "support/test_app.h"

namespace {

// One line of a recording: received from the server, or typed by the user.
struct RecordedLine {
  bool typed = false;
  std::string text;
};

std::vector<RecordedLine> ReadRecording(const std::string& path) {
  std::vector<RecordedLine> lines;
  std::ifstream in(path, std::ios::binary);
  for (std::string line; std::getline(in, line);) {
    if (line.empty() || line.rfind("# ", 0) == 0) continue;
    if (line.rfind("> ", 0) == 0) lines.push_back({true, line.substr(2)});
    else lines.push_back({false, line});
  }
  return lines;
}

// The nick the server welcomed: the first parameter of 001.
std::string WelcomedNick(const std::vector<RecordedLine>& lines) {
  for (const RecordedLine& l : lines) {
    if (l.typed) continue;
    const std::size_t at = l.text.find(" 001 ");
    if (at == std::string::npos) continue;
    return l.text.substr(at + 5, l.text.find(' ', at + 5) - at - 5);
  }
  return "";
}

void ReplaceAll(std::string& text, const std::string& from, const std::string& to) {
  for (std::size_t at = 0; !from.empty() && (at = text.find(from, at)) != std::string::npos; at += to.size())
    text.replace(at, from.size(), to);
}

}  // namespace

class TranscriptReplay : public ::testing::TestWithParam<const char*> {
 protected:
  void SetUp() override {
    RecordedUIServices().Reset();
    IdleCommands().Clear();
  }
  void TearDown() override {
    link.reset();
    IdleCommands().Clear();
  }

  // Hands the received lines to the scripted server and waits until the
  // link's pipeline has taken every one of them, in order: only then may the
  // user type the next command, as in the recorded session.
  ::testing::AssertionResult Deliver(const std::vector<std::string>& lines) {
    if (lines.empty()) return ::testing::AssertionSuccess();
    std::string bytes;
    for (const std::string& l : lines) bytes += l + "\r\n";
    server.Send(bytes);
    // The events carry their lines without the tags; the capability
    // negotiation's lines are taken before they become events.
    std::vector<std::string> expected;
    for (const std::string& l : lines) {
      const std::string line = l.rfind('@', 0) == 0 ? l.substr(l.find(' ') + 1) : l;
      if (line.find(" CAP ") == std::string::npos || line.find(" CAP ") != line.find(' ')) expected.push_back(line);
    }
    std::size_t taken = 0;
    const bool done = platform::RunLoopUntil(
        [&] {
          for (const auto& event : link->Events().History()) {
            if (event->Sequence() <= lastSeen_) continue;
            lastSeen_ = event->Sequence();
            if (!event->SelfGenerated() && taken < expected.size() && event->Line() == expected[taken]) ++taken;
          }
          return taken == expected.size();
        },
        10000);
    if (done) return ::testing::AssertionSuccess();
    return ::testing::AssertionFailure() << "the link took " << taken << " of " << expected.size()
                                         << " lines; the first one missing: " << expected[taken];
  }

  ScopedTimeZone zone{"UTC"};  // the recordings' dates read the same on every machine
  TempHome home;
  FakeIrcServer server;
  std::unique_ptr<TIRCServerLink> link = std::make_unique<TIRCServerLink>();

 private:
  std::int64_t lastSeen_ = 0;
};

TEST_P(TranscriptReplay, EveryWindowShowsWhatTheGoldenFileSays) {
  const std::string name = GetParam();
  const std::vector<RecordedLine> recording = ReadRecording(TestDataPath("transcripts/" + name + ".irc"));
  ASSERT_FALSE(recording.empty()) << "no recording " << name;
  const std::string nick = WelcomedNick(recording);
  ASSERT_FALSE(nick.empty()) << "the recording has no welcome";

  link->SetNetworkName("Prova");
  link->SetServerAddress("127.0.0.1");
  link->SetServerPort(server.Port());
  link->SetFirstNick(nick);
  link->SetSecondNick(nick + "_");
  link->SetUserName("murmel");
  link->Connect();
  ASSERT_TRUE(server.WaitForLine("NICK " + nick));

  std::vector<std::string> received;
  for (const RecordedLine& line : recording) {
    if (!line.typed) {
      received.push_back(line.text);
      continue;
    }
    ASSERT_TRUE(Deliver(received));
    received.clear();
    EXPECT_TRUE(ExecuteCommand(*link, "", line.text)) << line.text;
  }
  ASSERT_TRUE(Deliver(received));
  ASSERT_TRUE(link->Connected());

  std::vector<TShownLine> shown = LinkTranscript(*link);
  // What depends on this machine and this run, not on the recording.
  using irc_texts::Text;
  const std::pair<std::string, std::string> local[] = {
      {Text(irc_texts::etConnectingTo, {"127.0.0.1", server.Port()}),
       Text(irc_texts::etConnectingTo, {"127.0.0.1", "(port)"})},
      {Text(irc_texts::etHostName, {TSockets::GetLocalHostName()}), Text(irc_texts::etHostName, {"(host name)"})},
      {Text(irc_texts::etLocalIp, {link->LocalAddress()}), Text(irc_texts::etLocalIp, {"(address)"})},
  };
  for (TShownLine& l : shown)
    for (const auto& [mine, placeholder] : local) ReplaceAll(l.text, VisibleCodes(mine), VisibleCodes(placeholder));
  for (const auto& [window, view] : LinkViews(*link))
    EXPECT_LT(view->Count(), view->MaxNum()) << window << " is full: its first lines are lost";
  // The nick lists too: the long NAMES reply must become the whole list, in
  // the list's order.
  for (int i = 0; i < link->Targets().Count(); ++i) {
    TIRCCommChanUser& target = link->Targets().Item(i);
    TChannelForm* window = AsChannelForm(target.Window());
    if (!window) continue;
    std::string names;
    for (int u = 0; u < window->UserList().Count(); ++u)
      names += (u ? " " : "") + TIRCUserList::DisplayText(window->UserList().Item(u));
    shown.push_back({target.Name() + " (nick list)", window->UserList().Count(), VisibleCodes(names)});
  }
  EXPECT_TRUE(MatchesGolden(TranscriptText(shown), TestDataPath("transcripts/" + name + ".golden")));
}

INSTANTIATE_TEST_SUITE_P(Recordings, TranscriptReplay, ::testing::Values("ngircd", "irc2", "inspircd"),
                         [](const auto& info) { return std::string(info.param); });
