// Commands that run commands (ACHAN, AWIN, a played file of commands) stay
// bounded in how many they run for one typed line, while ordinary nesting
// runs in full.
#include <gtest/gtest.h>

#include <string>

#include "irc/commands/command_interpreter.h"
#include "irc/protocol/irc_texts.h"
#include "irc/state/target_list.h"
#include "platform/event_loop.h"
#include "support/link_fixture.h"

namespace {

class CommandLimitsTest : public LinkFixture {
 protected:
  // A channel window, active, and query windows with `queries` people.
  TChannelForm* OpenWindows(int queries) {
    TChannelForm* channel = JoinChannel("#x");
    // Opened as the user opens them: windows from the network are bounded.
    for (int i = 0; i < queries; ++i) {
      link.Targets().EnsureTarget("q" + std::to_string(i));
      link.Targets().ShowInTarget("q" + std::to_string(i), 1, "ciao");
    }
    platform::RunLoopUntilIdle(2000);
    if (channel) channel->SetActive(true);
    return channel;
  }

  // Lines with `text` that the server got after the mark.
  int SentCount(std::size_t from, const std::string& text) {
    const int end = Sync();
    int count = 0;
    for (int i = static_cast<int>(from); i < end; ++i)
      if (server.Lines()[static_cast<std::size_t>(i)].find(text) != std::string::npos) ++count;
    return count;
  }

  static int Shown(TIRCView& view, const std::string& text) {
    int count = 0;
    for (int i = 0; i < view.Count(); ++i)
      if (view.Line(i).Text().find(text) != std::string::npos) ++count;
    return count;
  }
};

}  // namespace

// Three windows, two levels: every window runs the inner AWIN, which says
// the text in every window.
TEST_F(CommandLimitsTest, NestedAwinRunsInFullWhenSmall) {
  TChannelForm* channel = OpenWindows(2);
  ASSERT_NE(channel, nullptr);
  const std::size_t mark = SentMark();
  EXPECT_TRUE(ExecuteCommand(link, "#x", "/awin /awin ciao"));
  EXPECT_EQ(SentCount(mark, "PRIVMSG #x :ciao"), 3);
  EXPECT_EQ(SentCount(mark, "PRIVMSG q0 :ciao"), 3);
  EXPECT_EQ(SentCount(mark, "PRIVMSG q1 :ciao"), 3);
  EXPECT_EQ(Shown(channel->View(), irc_texts::kTooManyCommands), 0);
}

// Eleven windows and seven levels would say the text 11^7 (some 19 million)
// times; the line stops at the bound and says so once.
TEST_F(CommandLimitsTest, NestedAwinStopsAtTheBound) {
  TChannelForm* channel = OpenWindows(10);
  ASSERT_NE(channel, nullptr);
  const std::size_t mark = SentMark();
  EXPECT_TRUE(ExecuteCommand(link, "#x", "/awin /awin /awin /awin /awin /awin /awin ciao"));
  EXPECT_TRUE(link.Connected());
  const int said = SentCount(mark, "PRIVMSG");
  EXPECT_GT(said, 0);
  EXPECT_LT(said, kMaxCommandsPerRun);
  EXPECT_EQ(Shown(channel->View(), irc_texts::kTooManyCommands), 1);

  // The next line has the whole bound again.
  const std::size_t next = SentMark();
  EXPECT_TRUE(ExecuteCommand(link, "#x", "/awin /awin ciao"));
  EXPECT_EQ(SentCount(next, "PRIVMSG"), 11 * 11);
}

// A file that plays itself four times per line multiplies by four at each
// level of nesting; its actions stop at the bound.
TEST_F(CommandLimitsTest, AFileThatPlaysItselfManyTimesStopsAtTheBound) {
  TChannelForm* channel = OpenWindows(0);
  ASSERT_NE(channel, nullptr);
  std::string text;
  for (int i = 0; i < 4; ++i) text += "/play # -c self.txt 0\n";
  home.WriteFile("self.txt", text + "/me tick\n");
  const std::size_t mark = SentMark();
  EXPECT_TRUE(ExecuteCommand(link, "#x", "/play # -c self.txt 0"));
  const int ticks = SentCount(mark, "ACTION tick");
  EXPECT_GT(ticks, 0);
  EXPECT_LT(ticks, kMaxCommandsPerRun);
  EXPECT_EQ(Shown(channel->View(), irc_texts::kTooManyCommands), 1);
}
