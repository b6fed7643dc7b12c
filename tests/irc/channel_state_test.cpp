// A channel's state as the server's lines change it: its members and their
// flags, the channel's modes with limit and key, the user's own modes, the
// topic, and whether the user is in the channel. The channel keeps it with
// its window open and also after the user closed the window, while the part
// waits for the server's word; with the window open, the window shows
// exactly that state.
#include <gtest/gtest.h>

#include <ostream>
#include <string>
#include <vector>

#include "irc/commands/command_interpreter.h"
#include "irc/state/target_list.h"
#include "support/link_fixture.h"

namespace {

struct Snapshot {
  std::string members;  // as the nick list displays them, top to bottom
  std::string ownModes;
  std::string channelModes;
  std::string limit;
  std::string key;
  std::string topic;
  bool joined = true;
  bool operator==(const Snapshot&) const = default;
};

std::ostream& operator<<(std::ostream& out, const Snapshot& s) {
  return out << "{members \"" << s.members << "\", own \"" << s.ownModes << "\", modes \"" << s.channelModes
             << "\", limit \"" << s.limit << "\", key \"" << s.key << "\", topic \"" << s.topic << "\", "
             << (s.joined ? "joined" : "not joined") << "}";
}

Snapshot SnapshotOf(const TChannelState& state) {
  Snapshot s;
  const TChannelMembers& members = state.Members();
  for (int i = 0; i < members.Count(); ++i)
    s.members += (i ? " " : "") + TIRCUserList::DisplayText(members.Item(i));
  s.ownModes = state.OwnModes();
  s.channelModes = state.ChannelModes();
  s.limit = state.Limit();
  s.key = state.Key();
  s.topic = state.Topic();
  s.joined = state.Joined();
  return s;
}

struct Step {
  std::vector<std::string> lines;
  Snapshot after;
};

// From "#c" joined as an op with anna and bob (voiced) in it, under the
// topic "Benvenuti".
const Step kSteps[] = {
    {{":carla!c@h JOIN :#c"}, {"@me +bob anna carla", "o", "", "", "", "Benvenuti"}},
    {{":op!o@h MODE #c +o anna"}, {"@anna @me +bob carla", "o", "", "", "", "Benvenuti"}},
    {{":op!o@h MODE #c -v bob"}, {"@anna @me bob carla", "o", "", "", "", "Benvenuti"}},
    {{":bob!b@h NICK :bruno"}, {"@anna @me bruno carla", "o", "", "", "", "Benvenuti"}},
    {{":carla!c@h PART #c :ciao"}, {"@anna @me bruno", "o", "", "", "", "Benvenuti"}},
    {{":op!o@h KICK #c bruno :fuori"}, {"@anna @me", "o", "", "", "", "Benvenuti"}},
    {{":op!o@h MODE #c +l 10"}, {"@anna @me", "o", "l", "10", "", "Benvenuti"}},
    {{":op!o@h MODE #c +k segreto"}, {"@anna @me", "o", "lk", "10", "segreto", "Benvenuti"}},
    {{":op!o@h MODE #c -l"}, {"@anna @me", "o", "k", "", "segreto", "Benvenuti"}},
    {{":op!o@h MODE #c +mnt"}, {"@anna @me", "o", "kmnt", "", "segreto", "Benvenuti"}},
    {{":op!o@h MODE #c -o me"}, {"@anna me", "", "kmnt", "", "segreto", "Benvenuti"}},
    {{":op!o@h TOPIC #c :Nuovo tema"}, {"@anna me", "", "kmnt", "", "segreto", "Nuovo tema"}},
    {{":anna!a@h QUIT :a dopo"}, {"me", "", "kmnt", "", "segreto", "Nuovo tema"}},
    {{":127.0.0.1 324 me #c +tnlk 5 chiave"}, {"me", "", "kmntl", "5", "chiave", "Nuovo tema"}},
    {{":op!o@h MODE #c -k chiave"}, {"me", "", "mntl", "5", "", "Nuovo tema"}},
    // Kicked: the channel stays, emptied and without modes.
    {{":op!o@h KICK #c me :via"}, {"", "", "", "", "", "Nuovo tema", false}},
    {{":me!user@127.0.0.1 JOIN :#c", ":127.0.0.1 353 me = #c :me @dora", ":127.0.0.1 366 me #c :End of NAMES list."},
     {"@dora me", "", "", "", "", "Nuovo tema"}},
};

class ChannelStateTest : public LinkFixture, public ::testing::WithParamInterface<bool> {
 protected:
  bool WindowClosed() const { return GetParam(); }
};

TEST_P(ChannelStateTest, ServerLinesChangeTheChannelsState) {
  ExecuteCommand(link, "", "/JOIN #c");
  Recv(":me!user@127.0.0.1 JOIN :#c");
  Recv(":127.0.0.1 332 me #c :Benvenuti");
  Recv(":127.0.0.1 353 me = #c :@me anna +bob");
  Recv(":127.0.0.1 366 me #c :End of NAMES list.");
  const TChannelState* state = link.Targets().ChannelState("#c");
  ASSERT_NE(state, nullptr);
  ASSERT_EQ(SnapshotOf(*state), (Snapshot{"@me +bob anna", "o", "", "", "", "Benvenuti"}));
  TChannelForm* w = Channel("#c");
  ASSERT_NE(w, nullptr);
  if (WindowClosed()) {
    w->Close();
    w = nullptr;
    ASSERT_EQ(Channel("#c"), nullptr);
    ASSERT_EQ(link.Targets().ChannelState("#c"), state);  // waiting for the server to confirm the part
  }

  for (const Step& step : kSteps) {
    SCOPED_TRACE(step.lines.front());
    for (const std::string& line : step.lines) Recv(line);
    ASSERT_EQ(link.Targets().ChannelState("#c"), state);
    EXPECT_EQ(SnapshotOf(*state), step.after);
    if (!w) continue;
    ASSERT_EQ(Channel("#c"), w);
    EXPECT_EQ(Names(*w), step.after.members);
    EXPECT_EQ(w->Subtitle(), step.after.topic);
    EXPECT_EQ(w->StatusText(0),
              step.after.joined ? "Stato canale: " + step.after.channelModes : std::string("Non sei nel canale"));
    EXPECT_EQ(w->StatusText(1), "me : " + step.after.ownModes);
    EXPECT_EQ(w->StatusText(2), "Persone: " + std::to_string(state->Members().Count()));
    EXPECT_EQ(w->StatusText(3), "Ops: " + std::to_string(state->Members().OpCount()));
  }

  Recv(":me!user@127.0.0.1 PART #c");
  EXPECT_EQ(link.Targets().ChannelState("#c"), nullptr);
}

INSTANTIATE_TEST_SUITE_P(Window, ChannelStateTest, ::testing::Values(false, true),
                         [](const ::testing::TestParamInfo<bool>& info) {
                           return std::string(info.param ? "Closed" : "Open");
                         });

// The limit and key are taken from the arguments in the order of their
// letters, whatever stands between them.
TEST(ChannelModesTest, LimitAndKeyFollowTheirLetters) {
  const struct {
    const char* before;  // applied first, with "5" and "old" as arguments
    const char* modes;
    std::vector<std::string> arguments;
    const char* letters;
    const char* limit;
    const char* key;
  } cases[] = {
      {"", "+lk", {"10", "chiave"}, "lk", "10", "chiave"},
      {"", "+ntkl", {"chiave", "7"}, "ntkl", "7", "chiave"},
      {"+lk", "-l+m", {}, "km", "", "old"},
      {"+lk", "-k", {}, "l", "5", ""},
      {"+lk", "+L", {"9"}, "lk", "9", "old"},  // letters in either case
      {"", "+l", {}, "l", "", ""},             // no argument given: the limit is not known
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.before) + " then " + c.modes);
    TChannelState state;
    state.ApplyChannelModes(c.before, {"5", "old"});
    state.ApplyChannelModes(c.modes, c.arguments);
    EXPECT_EQ(state.ChannelModes(), c.letters);
    EXPECT_EQ(state.Limit(), c.limit);
    EXPECT_EQ(state.Key(), c.key);
  }
}

// The window hears of members by rows: one whose row stays is repainted
// alone, and the selection and focus follow a member wherever it moves.
using ChannelWindowStateTest = LinkFixture;

TEST_F(ChannelWindowStateTest, TheWindowHearsOfMembersRowByRow) {
  TChannelForm* w = JoinChannel("#c");
  Recv(":anna!a@h JOIN :#c");
  Recv(":bob!b@h JOIN :#c");
  TIRCUserList& list = w->UserList();
  list.MousePress(list.IndexOf("bob"), true);
  int changed = 0;
  std::vector<int> rows;
  list.OnChanged = [&] { ++changed; };
  list.OnRowChanged = [&](int row) { rows.push_back(row); };

  link.Targets().SetUserAddressIn("#c", "bob", "b@altro");
  EXPECT_EQ(rows, std::vector<int>{list.IndexOf("bob")});
  EXPECT_EQ(changed, 0);

  Recv(":op!o@h MODE #c +o bob");  // "@bob" moves above "@me"
  EXPECT_EQ(Names(*w), "@bob @me anna");
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(list.FocusedIndex(), 0);
  ASSERT_EQ(list.SelCount(), 1);
  EXPECT_EQ(list.SelectedItem(0)->Nick, "bob");

  Recv(":bob!b@h PART #c");
  EXPECT_EQ(list.SelCount(), 0);
  EXPECT_EQ(list.FocusedIndex(), -1);
  list.OnChanged = nullptr;
  list.OnRowChanged = nullptr;
}

// The operator tools follow the user's own op status only: a change of the
// channel's modes leaves a panel the user showed by hand alone.
TEST_F(ChannelWindowStateTest, ChannelModesLeaveTheOperatorToolsAlone) {
  TChannelForm* w = JoinChannel("#c", false);
  ASSERT_FALSE(w->OpToolsVisible());
  w->ToggleOpTools();
  ASSERT_TRUE(w->OpToolsVisible());
  Recv(":op!o@h MODE #c +m");
  EXPECT_TRUE(w->OpToolsVisible());
  EXPECT_EQ(w->UserList().RowIcon(w->UserList().Item(0)), TIRCUserList::TRowIcon::Normal);
}

}  // namespace
