// Others going away and coming back (away-notify, who replies): the state of
// every channel member of that nick follows, and no window shows a line.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "irc/state/target_list.h"
#include "support/link_fixture.h"
#include "support/listed_members.h"

namespace {

class AwayNotifyTest : public LinkFixture {
 protected:
  // Whether the nick is listed in the channel, and marked away there.
  bool AwayIn(const std::string& channel, const std::string& nick) {
    const TChannelUser* member = Channel(channel)->State().Members().Find(nick);
    EXPECT_TRUE(member) << nick << " not in " << channel;
    return member && member->Away;
  }
};

TEST_F(AwayNotifyTest, AwayAndBackMarkEverySharedChannelAndShowNothing) {
  JoinChannel("#a");
  JoinChannel("#b");
  for (const char* line : {":bob!b@h JOIN :#a", ":bob!b@h JOIN :#b", ":carl!c@h JOIN :#a"}) Recv(line);
  const struct {
    const char* line;
    bool bobAway;
  } cases[] = {
      {":bob!b@h AWAY :a pranzo", true},
      {":bob!b@h AWAY :ancora a pranzo", true},  // a new message: still away
      {":bob!b@h AWAY", false},
      {":BOB!b@h AWAY :fuori", true},  // nicks compare in IRC case
      {":bob!b@h AWAY :", false},      // an empty message is no message
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_EQ(RecvShown(c.line), std::vector<TShownLine>{});
    EXPECT_EQ(AwayIn("#a", "bob"), c.bobAway);
    EXPECT_EQ(AwayIn("#b", "bob"), c.bobAway);
    EXPECT_FALSE(AwayIn("#a", "carl"));
    EXPECT_FALSE(AwayIn("#a", "me"));
  }
  EXPECT_FALSE(ServerShows("AWAY"));
}

TEST_F(AwayNotifyTest, NickChangeKeepsItLeavingAndComingBackClearsIt) {
  JoinChannel("#a");
  Recv(":bob!b@h JOIN :#a");
  Recv(":bob!b@h AWAY :via");
  Recv(":bob!b@h NICK :robert");
  EXPECT_TRUE(AwayIn("#a", "robert"));
  // A names reply that lists the member again refreshes its flags only.
  Recv(":127.0.0.1 353 me = #a :+robert");
  Recv(":127.0.0.1 366 me #a :End of NAMES list.");
  EXPECT_TRUE(AwayIn("#a", "robert"));

  for (const char* leave : {":robert!b@h PART #a", ":robert!b@h QUIT :ciao"}) {
    SCOPED_TRACE(leave);
    Recv(":robert!b@h AWAY :via");
    ASSERT_TRUE(AwayIn("#a", "robert"));
    Recv(leave);
    Recv(":robert!b@h JOIN :#a");
    EXPECT_FALSE(AwayIn("#a", "robert"));
  }
}

TEST_F(AwayNotifyTest, WhoReplyFlagsSetItAndAreStillShown) {
  JoinChannel("#a");
  JoinChannel("#b");
  Recv(":bob!b@h JOIN :#a");
  Recv(":bob!b@h JOIN :#b");
  const struct {
    const char* line;
    bool inA, inB;
  } cases[] = {
      {":127.0.0.1 352 me #a b h srv bob G :0 Bob", true, false},  // the channel named only
      {":127.0.0.1 352 me #a b h srv bob H@ :0 Bob", false, false},
      {":127.0.0.1 352 me * b h srv bob G+ :0 Bob", true, true},  // no channel: every one
      {":127.0.0.1 352 me #b b h srv bob H :0 Bob", true, false},
      {":127.0.0.1 352 me #a b h srv bob * :0 Bob", true, false},  // flags it does not know
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.line);
    EXPECT_FALSE(RecvShown(c.line).empty());
    EXPECT_EQ(AwayIn("#a", "bob"), c.inA);
    EXPECT_EQ(AwayIn("#b", "bob"), c.inB);
  }
}

// The nick list hears of the change as one changed row, in place, and only
// when the state really changed.
TEST(AwayRowsTest, AwayChangeRepaintsOnlyThatRow) {
  Listed listed;
  AddAll(listed.members, {{"anna", false, false}, {"bruno", false, false}, {"carla", true, false}, {"op", false, true}});
  const std::vector<std::string> before = Rows(listed.list);
  std::vector<int> rows;
  int wholeList = 0;
  listed.list.OnRowChanged = [&](int row) { rows.push_back(row); };
  listed.list.OnChanged = [&] { ++wholeList; };

  const struct {
    const char* nick;
    bool away;
    std::vector<int> repainted;
  } cases[] = {
      {"bruno", true, {3}},  // ops, voiced, then the others
      {"BRUNO", true, {}},   // already away
      {"carla", true, {1}},
      {"bruno", false, {3}},
      {"nessuno", true, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.nick);
    rows.clear();
    EXPECT_EQ(listed.members.SetAway(c.nick, c.away), !c.repainted.empty());
    EXPECT_EQ(rows, c.repainted);
    EXPECT_EQ(wholeList, 0);
    EXPECT_EQ(Rows(listed.list), before);  // nobody moved
  }
  std::vector<bool> greyed;
  for (int i = 0; i < listed.list.Count(); ++i) greyed.push_back(TIRCUserList::Greyed(listed.list.Item(i)));
  EXPECT_EQ(greyed, (std::vector<bool>{false, true, false, false}));
}

}  // namespace
