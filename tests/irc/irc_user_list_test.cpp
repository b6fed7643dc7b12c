#include "irc/irc_user_list.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "config/names.h"

namespace {

std::vector<std::string> Rows(const TIRCUserList& list) {
  std::vector<std::string> rows;
  for (int i = 0; i < list.Count(); ++i) rows.push_back(TIRCUserList::DisplayText(list.Item(i)));
  return rows;
}

struct Member {
  const char* nick;
  bool voiced;
  bool op;
};

void AddAll(TIRCUserList& list, const std::vector<Member>& members) {
  for (const Member& m : members) list.Add(m.nick, std::string(m.nick) + "@host", m.voiced, m.op);
}

// ---------------------------------------------------------------------------
// Order

struct OrderCase {
  const char* name;
  std::vector<Member> added;
  std::vector<std::string> rows;
};

class UserListOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(UserListOrderTest, RowsComeOutInListOrder) {
  TIRCUserList list;
  AddAll(list, GetParam().added);
  EXPECT_EQ(Rows(list), GetParam().rows);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UserListOrderTest,
    ::testing::Values(
        OrderCase{"OpsThenVoicedThenPlain",
                  {{"zed", false, true}, {"bob", false, false}, {"Alice", false, false}, {"abc", true, false}},
                  {"@zed", "+abc", "Alice", "bob"}},
        OrderCase{"EachGroupCaseInsensitive",
                  {{"Bob", false, true}, {"dan", false, false}, {"Carl", true, false},
                   {"alice", false, true}, {"Ann", false, false}, {"bea", true, false}},
                  {"@alice", "@Bob", "+bea", "+Carl", "Ann", "dan"}},
        OrderCase{"ShorterBeforeLongerWithSameStart",
                  {{"abcd", false, false}, {"abc", false, false}, {"a", false, false}, {"ab", false, false}},
                  {"a", "ab", "abc", "abcd"}},
        // "~" does not fold, "_" and "^" sort after the letters.
        OrderCase{"PunctuationByFoldedCode",
                  {{"a~", false, false}, {"a_", false, false}, {"aZ", false, false}, {"a^", false, false}},
                  {"aZ", "a^", "a_", "a~"}},
        OrderCase{"OpAndVoicedShowsAndSortsAsOp",
                  {{"aaa", true, false}, {"mid", true, true}, {"zzz", false, true}},
                  {"@mid", "@zzz", "+aaa"}},
        // Members are keyed by nick and flags: the same nick with other flags
        // is a second entry.
        OrderCase{"SameNickOtherFlagsListedTwice",
                  {{"bob", false, false}, {"bob", false, true}},
                  {"@bob", "bob"}},
        OrderCase{"SingleMember", {{"solo", false, false}}, {"solo"}},
        OrderCase{"EmptyNickNeverAdded", {{"", false, true}, {"x", false, false}}, {"x"}}),
    [](const ::testing::TestParamInfo<OrderCase>& info) { return std::string(info.param.name); });

// Nicks equal under IRC folding have equal keys: the second Add refreshes the
// first entry (address and flags) and keeps its nick.
struct MergeCase {
  const char* first;
  const char* second;
};

class UserListMergeTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(UserListMergeTest, EqualKeyRefreshesTheListedMember) {
  TIRCUserList list;
  list.Add("mmm", "m@h", false, false);
  list.Add(GetParam().first, "old@host", false, false);
  int changed = 0, rowChanged = 0;
  list.OnChanged = [&] { ++changed; };
  list.OnRowChanged = [&](int) { ++rowChanged; };

  list.Add(GetParam().second, "new@host", false, false);

  ASSERT_EQ(list.Count(), 2);
  const TChannelUser* user = list.Find(GetParam().second);
  ASSERT_NE(user, nullptr);
  EXPECT_EQ(user->Nick, GetParam().first);
  EXPECT_EQ(user->Address, "new@host");
  EXPECT_EQ(changed, 0);  // stayed in place: only its row is repainted
  EXPECT_EQ(rowChanged, 1);
}

INSTANTIATE_TEST_SUITE_P(Cases, UserListMergeTest,
                         ::testing::Values(MergeCase{"a[b", "a{b"}, MergeCase{"x]", "X}"},
                                           MergeCase{"a\\", "A|"}, MergeCase{"Bob", "bOB"}));

TEST(UserListTest, EqualKeyMergeTakesFlagsAndResorts) {
  TIRCUserList list;
  list.Add("alpha", "", false, false);
  list.Add("x", "x@one", true, true);  // key "@x"
  list.Add("zulu", "", false, true);
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"@x", "@zulu", "alpha"}));

  // A literal "@x" without flags has the key "@x" too: the listed member takes
  // the new (empty) flags and drops to the plain members.
  list.Add("@x", "x@two", false, false);
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"@zulu", "alpha", "x"}));
  EXPECT_EQ(list.Item(2).Address, "x@two");
  EXPECT_FALSE(list.Item(2).Voice);
  EXPECT_EQ(list.OpCount(), 1);
}

TEST(UserListTest, FindUsesIrcCaseAndAnswersTheFirstInListOrder) {
  TIRCUserList list;
  list.Add("bob", "plain@h", false, false);
  list.Add("Bob", "op@h", false, true);
  ASSERT_EQ(list.Count(), 2);
  ASSERT_NE(list.Find("BOB"), nullptr);
  EXPECT_EQ(list.Find("BOB")->Address, "op@h");
  EXPECT_EQ(list.IndexOf("bob"), 0);
  EXPECT_EQ(list.Find("bo"), nullptr);
  EXPECT_EQ(list.IndexOf("bobby"), -1);

  std::string address;
  bool voice = true, op = false;
  ASSERT_TRUE(list.GetInfo("bob", address, voice, op));
  EXPECT_EQ(address, "op@h");
  EXPECT_FALSE(voice);
  EXPECT_TRUE(op);
  EXPECT_FALSE(list.GetInfo("nobody", address, voice, op));

  // Removing the first leaves the other one findable.
  EXPECT_TRUE(list.Remove("bob"));
  ASSERT_NE(list.Find("bob"), nullptr);
  EXPECT_EQ(list.Find("bob")->Address, "plain@h");
}

TEST(UserListTest, MemberStaysAtItsAddressWhileOthersComeAndGo) {
  TIRCUserList list;
  list.Add("keep", "k@h", false, false);
  const TChannelUser* kept = list.Find("keep");
  for (int i = 0; i < 2000; ++i) list.Add("m" + std::to_string(i), "", i % 7 == 0, i % 11 == 0);
  for (int i = 0; i < 2000; i += 2) list.Remove("m" + std::to_string(i));
  list.SetOp("keep", true);
  EXPECT_EQ(list.Find("keep"), kept);
  EXPECT_EQ(kept->Address, "k@h");
  EXPECT_TRUE(kept->Op);
}

// ---------------------------------------------------------------------------
// Flags, rename, address

class UserListFlagsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AddAll(list, {{"anna", false, false}, {"Carl", true, false}, {"zed", false, true}, {"mia", false, false}});
    list.OnChanged = [&] { ++changed; };
    list.OnRowChanged = [&](int row) { rows.push_back(row); };
  }
  TIRCUserList list;
  int changed = 0;
  std::vector<int> rows;
};

TEST_F(UserListFlagsTest, OpClearsVoiceSoDeopLeavesUnvoiced) {
  EXPECT_TRUE(list.SetOp("carl", true));
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"@Carl", "@zed", "anna", "mia"}));
  EXPECT_FALSE(list.Find("carl")->Voice);
  EXPECT_EQ(list.OpCount(), 2);

  EXPECT_TRUE(list.SetOp("CARL", false));
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"@zed", "anna", "Carl", "mia"}));
  EXPECT_EQ(list.OpCount(), 1);
  EXPECT_EQ(changed, 2);
}

TEST_F(UserListFlagsTest, DeopOfMemberAddedOpAndVoicedLeavesUnvoiced) {
  list.Add("both", "", true, true);
  EXPECT_EQ(TIRCUserList::DisplayText(*list.Find("both")), "@both");
  EXPECT_TRUE(list.SetOp("both", false));
  EXPECT_EQ(TIRCUserList::DisplayText(*list.Find("both")), "both");
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"@zed", "+Carl", "anna", "both", "mia"}));
}

TEST_F(UserListFlagsTest, NoChangeAnswersFalseAndRepaintsNothing) {
  list.Add("both", "", true, true);
  changed = 0;
  EXPECT_FALSE(list.SetVoice("zed", true));   // voice to an op
  EXPECT_FALSE(list.SetVoice("both", false));  // voice cannot be taken from an op either
  EXPECT_FALSE(list.SetOp("zed", true));
  EXPECT_FALSE(list.SetVoice("carl", true));
  EXPECT_FALSE(list.SetVoice("anna", false));
  EXPECT_FALSE(list.Find("zed")->Voice);
  EXPECT_TRUE(list.Find("both")->Voice);
  EXPECT_EQ(changed, 0);
  EXPECT_TRUE(rows.empty());
}

TEST_F(UserListFlagsTest, AbsentNickAnswersFalse) {
  const std::vector<std::string> before = Rows(list);
  EXPECT_FALSE(list.SetOp("ghost", true));
  EXPECT_FALSE(list.SetVoice("ghost", true));
  EXPECT_FALSE(list.SetAddress("ghost", "a@b"));
  EXPECT_FALSE(list.Rename("ghost", "spook"));
  EXPECT_FALSE(list.Remove("ghost"));
  EXPECT_EQ(Rows(list), before);
  EXPECT_EQ(changed, 0);
}

TEST_F(UserListFlagsTest, VoiceMovesIntoTheVoicedGroup) {
  EXPECT_TRUE(list.SetVoice("mia", true));
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"@zed", "+Carl", "+mia", "anna"}));
  EXPECT_TRUE(list.SetVoice("carl", false));
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"@zed", "+mia", "anna", "Carl"}));
}

TEST_F(UserListFlagsTest, ChangeInPlaceRepaintsOnlyThatRow) {
  EXPECT_TRUE(list.SetVoice("carl", false));
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"@zed", "anna", "Carl", "mia"}));
  rows.clear();
  changed = 0;
  // "+anna" still sorts between "@zed" and "Carl": it keeps row 1.
  EXPECT_TRUE(list.SetVoice("anna", true));
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"@zed", "+anna", "Carl", "mia"}));
  EXPECT_TRUE(list.SetAddress("MIA", "mia@new.host"));
  EXPECT_EQ(list.Find("mia")->Address, "mia@new.host");
  EXPECT_EQ(rows, (std::vector<int>{1, 3}));
  EXPECT_EQ(changed, 0);
}

TEST_F(UserListFlagsTest, RenameResortsAndKeepsFlagsFocusAndSelection) {
  list.MousePress(list.IndexOf("mia"), true);
  EXPECT_TRUE(list.Rename("mia", "Aaron"));
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"@zed", "+Carl", "Aaron", "anna"}));
  EXPECT_EQ(list.FocusedIndex(), 2);
  EXPECT_EQ(list.SelectedItem(0)->Nick, "Aaron");
  EXPECT_EQ(list.Find("mia"), nullptr);
  EXPECT_EQ(list.Find("aaron")->Address, "mia@host");

  EXPECT_TRUE(list.Rename("zed", "Zed"));  // letter case only: stays, row repainted
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"@Zed", "+Carl", "Aaron", "anna"}));
  EXPECT_EQ(rows.back(), 0);

  EXPECT_TRUE(list.Rename("carl", "~carl"));
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"@Zed", "+~carl", "Aaron", "anna"}));
}

TEST_F(UserListFlagsTest, RenameOntoAListedNickKeepsBothUntilOneLeaves) {
  EXPECT_TRUE(list.Rename("mia", "anna"));
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"@zed", "+Carl", "anna", "anna"}));
  EXPECT_TRUE(list.Remove("anna"));
  EXPECT_TRUE(list.Remove("anna"));
  EXPECT_FALSE(list.Remove("anna"));
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"@zed", "+Carl"}));
}

TEST(UserListTest, RowIconDependsOnFlagsAndModeration) {
  TIRCUserList list;
  const TChannelUser op{"o", "", true, true, false}, voiced{"v", "", false, true, false}, plain{"p", "", false, false, false};
  EXPECT_EQ(list.RowIcon(op), TIRCUserList::TRowIcon::Op);
  EXPECT_EQ(list.RowIcon(voiced), TIRCUserList::TRowIcon::Voice);
  EXPECT_EQ(list.RowIcon(plain), TIRCUserList::TRowIcon::None);
  list.ModeratedChn = true;
  EXPECT_EQ(list.RowIcon(plain), TIRCUserList::TRowIcon::Normal);
  EXPECT_EQ(list.RowIcon(op), TIRCUserList::TRowIcon::Op);
}

TEST(UserListTest, BatchRepaintsOnceAtTheOutermostEnd) {
  TIRCUserList list;
  int changed = 0, rowChanged = 0;
  list.OnChanged = [&] { ++changed; };
  list.OnRowChanged = [&](int) { ++rowChanged; };

  list.BeginUpdate();
  list.Add("a", "", false, false);
  list.BeginUpdate();
  list.Add("b", "", false, true);
  list.SetAddress("a", "a@h");
  list.EndUpdate();
  EXPECT_EQ(changed, 0);
  list.Add("c", "", true, false);
  list.EndUpdate();
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(rowChanged, 0);
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"@b", "+c", "a"}));

  list.BeginUpdate();  // nothing changed: nothing to repaint
  list.EndUpdate();
  list.EndUpdate();  // unbalanced end is harmless
  EXPECT_EQ(changed, 1);

  list.Add("d", "", false, false);
  EXPECT_EQ(changed, 2);
}

// ---------------------------------------------------------------------------
// View state: 30 plain members n00..n29, 10 whole rows on screen.

class UserListViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 30; ++i) {
      list.Add((i < 10 ? "n0" : "n") + std::to_string(i), "", false, false);
    }
    list.SetPaneHeight(10 * list.ItemsHeight());
  }
  TIRCUserList list;
};

TEST(UserListTest, TopIndexIsMinusOneOnlyWhileEmpty) {
  TIRCUserList list;
  EXPECT_EQ(list.TopIndex(), -1);
  EXPECT_EQ(list.FocusedIndex(), -1);
  EXPECT_EQ(list.ItemsHeight(), 17);
  list.Add("a", "", false, false);
  EXPECT_EQ(list.TopIndex(), 0);
  list.Add("b", "", false, false);
  EXPECT_TRUE(list.Remove("a"));
  EXPECT_EQ(list.TopIndex(), 0);
  EXPECT_TRUE(list.Remove("b"));
  EXPECT_EQ(list.TopIndex(), -1);
  list.Add("c", "", false, false);
  list.Clear();
  EXPECT_EQ(list.TopIndex(), -1);
  EXPECT_EQ(list.Count(), 0);
  list.ScrollLines(1);
  EXPECT_EQ(list.TopIndex(), -1);
}

struct InsertionCase {
  const char* name;
  bool focused;
  const char* nick;  // where it lands relative to TopIndex 10
  int topIndex;
};

class UserListInsertionTest : public UserListViewTest, public ::testing::WithParamInterface<InsertionCase> {};

TEST_P(UserListInsertionTest, TopIndexAfterInsertion) {
  list.ScrollTo(10);
  ASSERT_EQ(list.TopIndex(), 10);
  if (GetParam().focused) list.MousePress(12, true);
  list.Add(GetParam().nick, "", false, false);
  EXPECT_EQ(list.TopIndex(), GetParam().topIndex);
  if (GetParam().focused) {
    EXPECT_EQ(list.Item(list.FocusedIndex()).Nick, "n12");
  }
}

INSTANTIATE_TEST_SUITE_P(
    Cases, UserListInsertionTest,
    ::testing::Values(InsertionCase{"FocusedBeforeTop", true, "a", 11},
                      InsertionCase{"FocusedAtTop", true, "n095", 11},
                      InsertionCase{"FocusedJustAfterTop", true, "n105", 10},
                      InsertionCase{"FocusedAfterView", true, "z", 10},
                      InsertionCase{"UnfocusedBeforeTop", false, "a", 10},
                      InsertionCase{"UnfocusedAtTop", false, "n095", 10}),
    [](const ::testing::TestParamInfo<InsertionCase>& info) { return std::string(info.param.name); });

TEST_F(UserListViewTest, EqualKeyAddDoesNotMoveTopIndex) {
  list.ScrollTo(10);
  list.MousePress(12, true);
  list.Add("N03", "n@h", false, false);
  EXPECT_EQ(list.Count(), 30);
  EXPECT_EQ(list.TopIndex(), 10);
}

TEST_F(UserListViewTest, ScrollBarMovesAreClampedToAFullLastPage) {
  EXPECT_EQ(list.VisibleRows(), 10);
  EXPECT_EQ(list.ScrollMax(), 29);
  list.ScrollLines(-1);
  EXPECT_EQ(list.TopIndex(), 0);
  list.ScrollLines(1);
  EXPECT_EQ(list.TopIndex(), 1);
  list.ScrollPages(1);  // a page is the whole rows less one
  EXPECT_EQ(list.TopIndex(), 10);
  list.ScrollPages(1);
  EXPECT_EQ(list.TopIndex(), 19);
  list.ScrollPages(1);
  EXPECT_EQ(list.TopIndex(), 20);
  list.ScrollTo(29);
  EXPECT_EQ(list.TopIndex(), 20);
  list.ScrollTo(7);
  EXPECT_EQ(list.TopIndex(), 7);
  list.ScrollPages(-1);
  EXPECT_EQ(list.TopIndex(), 0);
  list.ScrollTo(-4);
  EXPECT_EQ(list.TopIndex(), 0);

  list.SetPaneHeight(40 * list.ItemsHeight());  // longer view than list
  list.ScrollLines(3);
  EXPECT_EQ(list.TopIndex(), 0);
}

TEST_F(UserListViewTest, RowsPaintedIncludeAPartlyVisibleLastOne) {
  list.SetPaneHeight(10 * 17 + 5);
  EXPECT_EQ(list.VisibleRows(), 10);
  EXPECT_EQ(list.PaintedRows(), 11);
  list.ScrollTo(5);
  EXPECT_EQ(list.RowAt(0), 5);
  EXPECT_EQ(list.RowAt(10 * 17 + 4), 15);
  list.ScrollTo(29);
  EXPECT_EQ(list.TopIndex(), 20);
  EXPECT_EQ(list.PaintedRows(), 10);
  EXPECT_EQ(list.RowAt(10 * 17), -1);  // below the last member
  EXPECT_EQ(list.RowAt(-1), -1);

  list.SetItemsHeight(15);  // the channel window's row height
  EXPECT_EQ(list.VisibleRows(), 11);
  EXPECT_EQ(list.TopIndex(), 19);
}

TEST_F(UserListViewTest, ShrinkingPaneKeepsTopIndexWhereItIs) {
  list.ScrollTo(20);
  list.SetPaneHeight(5 * 17);
  EXPECT_EQ(list.TopIndex(), 20);
  list.SetPaneHeight(20 * 17);  // growing does not leave empty rows
  EXPECT_EQ(list.TopIndex(), 10);
}

TEST_F(UserListViewTest, RemovalUnfocusesUnselectsAndClamps) {
  list.ScrollTo(20);
  list.MousePress(25, true);
  ASSERT_EQ(list.SelCount(), 1);
  EXPECT_TRUE(list.Remove("n25"));
  EXPECT_EQ(list.FocusedIndex(), -1);
  EXPECT_EQ(list.SelCount(), 0);
  EXPECT_EQ(list.SelectedItem(0), nullptr);
  EXPECT_EQ(list.TopIndex(), 19);  // the last page stays full

  list.MousePress(3, true);
  EXPECT_TRUE(list.Remove("n00"));  // an entry before the focused one
  EXPECT_EQ(list.FocusedIndex(), 2);
  EXPECT_EQ(list.SelCount(), 1);
  EXPECT_EQ(list.SelectedItem(0)->Nick, "n03");
}

TEST_F(UserListViewTest, LeftPressSelectsOneOtherButtonsKeepTheSelection) {
  list.MousePress(5, true);
  list.MousePress(7, true);
  EXPECT_EQ(list.SelCount(), 1);
  EXPECT_FALSE(list.Item(5).Selected);
  EXPECT_TRUE(list.Item(7).Selected);
  EXPECT_EQ(list.FocusedIndex(), 7);

  list.MousePress(9, false);
  EXPECT_EQ(list.SelCount(), 1);
  EXPECT_EQ(list.SelectedItem(0)->Nick, "n07");
  EXPECT_EQ(list.FocusedIndex(), 7);

  list.MousePress(-1, true);  // below the rows
  EXPECT_EQ(list.SelectedItem(0)->Nick, "n07");
}

TEST_F(UserListViewTest, SelectionSurvivesOtherMembersChanging) {
  list.MousePress(4, true);
  list.Add("a", "", false, false);
  list.SetOp("n20", true);
  EXPECT_EQ(list.SelCount(), 1);
  EXPECT_EQ(list.SelectedItem(0)->Nick, "n04");
  EXPECT_EQ(list.Item(list.FocusedIndex()).Nick, "n04");
}

// ---------------------------------------------------------------------------
// Typed-character search

class UserListSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AddAll(list, {{"Bob", false, true}, {"carl", true, false}, {"alice", false, false}, {"Bea", false, false},
                  {"bill", false, false}, {"{x", false, false}, {"-dash", false, false}, {"_u", false, false}});
    // @Bob +carl -dash alice Bea bill {x _u
    list.SetPaneHeight(3 * list.ItemsHeight());
  }
  std::string Focused() const { return list.FocusedIndex() < 0 ? "" : list.Item(list.FocusedIndex()).Nick; }
  TIRCUserList list;
};

TEST_F(UserListSearchTest, StepsThroughMatchesWithoutWrapping) {
  EXPECT_TRUE(list.TypeCharacter('b'));
  EXPECT_EQ(Focused(), "Bob");
  EXPECT_TRUE(list.TypeCharacter('B'));
  EXPECT_EQ(Focused(), "Bea");
  EXPECT_TRUE(list.TypeCharacter('b'));
  EXPECT_EQ(Focused(), "bill");
  EXPECT_EQ(list.SelCount(), 1);
  EXPECT_TRUE(list.Item(list.FocusedIndex()).Selected);

  EXPECT_FALSE(list.TypeCharacter('b'));  // no wrap-around to "Bob"
  EXPECT_EQ(Focused(), "bill");
  EXPECT_FALSE(list.TypeCharacter('a'));  // "alice" lies before the focus
  EXPECT_EQ(Focused(), "bill");
}

TEST_F(UserListSearchTest, CharactersFoldLikeTheSort) {
  EXPECT_TRUE(list.TypeCharacter('['));
  EXPECT_EQ(Focused(), "{x");
  EXPECT_TRUE(list.TypeCharacter('_'));
  EXPECT_EQ(Focused(), "_u");
}

TEST_F(UserListSearchTest, OnlyNickCharactersSearch) {
  for (char c : {'1', '`', '~', ' ', '@', '+'}) EXPECT_FALSE(list.TypeCharacter(c)) << c;
  EXPECT_EQ(list.FocusedIndex(), -1);
  EXPECT_TRUE(list.TypeCharacter('-'));
  EXPECT_EQ(Focused(), "-dash");
}

TEST_F(UserListSearchTest, MatchBelowTheTopRowBecomesTheLastVisibleRow) {
  EXPECT_FALSE(list.TypeCharacter('x'));  // "{x" begins with "{"
  EXPECT_TRUE(list.TypeCharacter('{'));   // index 6, three rows on screen
  EXPECT_EQ(list.TopIndex(), 4);          // 6 + 1 - 3
  // Also when the match is already on screen: "Bea" at 4, one below the top row.
  list.MousePress(3, true);
  list.ScrollTo(3);
  EXPECT_TRUE(list.TypeCharacter('b'));
  EXPECT_EQ(Focused(), "Bea");
  EXPECT_EQ(list.TopIndex(), 2);  // 4 + 1 - 3
  // On the top row itself nothing scrolls.
  list.MousePress(4, true);
  list.ScrollTo(5);
  EXPECT_TRUE(list.TypeCharacter('b'));
  EXPECT_EQ(Focused(), "bill");
  EXPECT_EQ(list.TopIndex(), 5);
}

TEST_F(UserListSearchTest, MatchAboveTheTopRowIsScrolledTo) {
  list.MousePress(0, true);
  list.ScrollTo(5);
  EXPECT_TRUE(list.TypeCharacter('c'));
  EXPECT_EQ(Focused(), "carl");
  EXPECT_EQ(list.TopIndex(), 1);
}

// ---------------------------------------------------------------------------
// Randomized comparison with a plain list that scans from the end and moves
// entries by neighbour swaps.

class ReferenceList {
 public:
  struct Entry {
    TChannelUser user;
    int serial;
  };

  void SetRows(int rows) { rows_ = rows; }

  void Add(const std::string& nick, const std::string& address, bool voiced, bool op) {
    if (nick.empty()) return;
    Entry entry{TChannelUser{nick, address, op, voiced, false}, nextSerial_++};
    const std::string key = Key(entry.user);
    int at = 0;
    for (int i = Count() - 1; i >= 0; --i) {
      const int c = CompareNames(Key(items_[i].user), key);
      if (c < 0) {
        at = i + 1;
        break;
      }
      if (c == 0) {
        items_[i].user.Address = address;
        items_[i].user.Op = op;
        items_[i].user.Voice = voiced;
        Resort(i);
        return;
      }
    }
    items_.insert(items_.begin() + at, entry);
    if (focused_ >= 0 && top_ >= at) ++top_;
    Clamp();
  }

  bool Remove(const std::string& nick) {
    const int i = Find(nick);
    if (i < 0) return false;
    if (items_[i].serial == focused_) focused_ = -1;
    items_.erase(items_.begin() + i);
    Clamp();
    return true;
  }

  bool Rename(const std::string& nick, const std::string& newNick) {
    const int i = Find(nick);
    if (i < 0) return false;
    items_[i].user.Nick = newNick;
    Resort(i);
    return true;
  }

  bool SetAddress(const std::string& nick, const std::string& address) {
    const int i = Find(nick);
    if (i < 0) return false;
    items_[i].user.Address = address;
    return true;
  }

  bool SetOp(const std::string& nick, bool flag) {
    const int i = Find(nick);
    if (i < 0 || items_[i].user.Op == flag) return false;
    items_[i].user.Op = flag;
    items_[i].user.Voice = false;
    Resort(i);
    return true;
  }

  bool SetVoice(const std::string& nick, bool flag) {
    const int i = Find(nick);
    if (i < 0 || items_[i].user.Voice == flag || items_[i].user.Op) return false;
    items_[i].user.Voice = flag;
    Resort(i);
    return true;
  }

  void MousePress(int index) {
    if (index < 0 || index >= Count()) return;
    focused_ = items_[index].serial;
  }

  void ScrollTo(int index) {
    if (items_.empty()) return;
    top_ = std::clamp(index, 0, Count() - 1);
    Clamp();
  }

  int Find(const std::string& nick) const {
    for (int i = 0; i < Count(); ++i)
      if (SameName(items_[i].user.Nick, nick)) return i;
    return -1;
  }

  int FocusedIndex() const {
    for (int i = 0; i < Count(); ++i)
      if (items_[i].serial == focused_) return i;
    return -1;
  }

  int Count() const { return static_cast<int>(items_.size()); }
  int TopIndex() const { return top_; }
  const TChannelUser& Item(int i) const { return items_[i].user; }

 private:
  static std::string Key(const TChannelUser& user) {
    std::string key = user.Nick;
    if (user.Voice) key = MakeVoicedNick(key);
    if (user.Op) key = MakeOpNick(key);
    return key;
  }

  void Resort(int i) {
    while (i > 0 && CompareNames(Key(items_[i].user), Key(items_[i - 1].user)) < 0) {
      std::swap(items_[i], items_[i - 1]);
      --i;
    }
    while (i + 1 < Count() && CompareNames(Key(items_[i].user), Key(items_[i + 1].user)) > 0) {
      std::swap(items_[i], items_[i + 1]);
      ++i;
    }
  }

  void Clamp() {
    if (items_.empty()) {
      top_ = -1;
      return;
    }
    top_ = std::max(0, std::min(top_, Count() - rows_));
  }

  std::vector<Entry> items_;
  int nextSerial_ = 0;
  int focused_ = -1;
  int top_ = -1;
  int rows_ = 1;
};

class UserListRandomTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(UserListRandomTest, MatchesThePlainListAfterEveryOperation) {
  std::mt19937 random(GetParam());
  // Few short nicks from characters that fold, carry prefixes or stay
  // unfolded, so equal keys, duplicates and prefixed nicks come up often.
  const std::string alphabet = "aAb[{@+~";
  auto nick = [&] {
    std::string n(1 + random() % 3, ' ');
    for (char& c : n) c = alphabet[random() % alphabet.size()];
    return n;
  };
  auto coin = [&] { return random() % 2 == 0; };

  TIRCUserList list;
  ReferenceList reference;
  list.SetPaneHeight(5 * list.ItemsHeight());
  reference.SetRows(5);

  for (int step = 0; step < 3000; ++step) {
    const int op = static_cast<int>(random() % 100);
    const std::string n = nick();
    SCOPED_TRACE("step " + std::to_string(step) + " op " + std::to_string(op) + " nick " + n);
    if (op < 30) {
      const std::string address = "u" + std::to_string(step) + "@h";
      const bool voiced = coin(), isOp = random() % 3 == 0;
      list.Add(n, address, voiced, isOp);
      reference.Add(n, address, voiced, isOp);
    } else if (op < 35) {
      // Names replies: several members in one go, as one after another.
      std::vector<TChannelUser> batch;
      for (int k = static_cast<int>(random() % 5); k >= 0; --k)
        batch.push_back(TChannelUser{k == 0 ? n : nick(), "", random() % 3 == 0, coin(), false});
      list.AddMany(batch);
      for (const TChannelUser& user : batch) reference.Add(user.Nick, user.Address, user.Voice, user.Op);
    } else if (op < 50) {
      ASSERT_EQ(list.Remove(n), reference.Remove(n));
    } else if (op < 60) {
      const std::string to = nick();
      ASSERT_EQ(list.Rename(n, to), reference.Rename(n, to));
    } else if (op < 70) {
      const bool flag = coin();
      ASSERT_EQ(list.SetOp(n, flag), reference.SetOp(n, flag));
    } else if (op < 80) {
      const bool flag = coin();
      ASSERT_EQ(list.SetVoice(n, flag), reference.SetVoice(n, flag));
    } else if (op < 85) {
      ASSERT_EQ(list.SetAddress(n, "moved@h"), reference.SetAddress(n, "moved@h"));
    } else if (op < 92) {
      const int index = reference.Count() ? static_cast<int>(random() % reference.Count()) : 0;
      list.MousePress(index, true);
      reference.MousePress(index);
    } else if (op < 99 || random() % 8 != 0) {
      const int index = static_cast<int>(random() % 40);
      list.ScrollTo(index);
      reference.ScrollTo(index);
    } else {
      list.Clear();
      reference = ReferenceList();
      reference.SetRows(5);
    }

    ASSERT_EQ(list.Count(), reference.Count());
    int ops = 0;
    for (int i = 0; i < list.Count(); ++i) {
      ASSERT_EQ(list.Item(i).Nick, reference.Item(i).Nick) << "row " << i;
      ASSERT_EQ(list.Item(i).Address, reference.Item(i).Address) << "row " << i;
      ASSERT_EQ(list.Item(i).Op, reference.Item(i).Op) << "row " << i;
      ASSERT_EQ(list.Item(i).Voice, reference.Item(i).Voice) << "row " << i;
      ops += list.Item(i).Op;
    }
    ASSERT_EQ(list.OpCount(), ops);
    ASSERT_EQ(list.IndexOf(n), reference.Find(n));
    ASSERT_EQ(list.TopIndex(), reference.TopIndex());
    ASSERT_EQ(list.FocusedIndex(), reference.FocusedIndex());
    ASSERT_EQ(list.SelCount(), reference.FocusedIndex() >= 0 ? 1 : 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, UserListRandomTest, ::testing::Values(1u, 2u, 3u, 20240611u));

// Names replies of new members go in with one pass over the list; the list
// ends up as adding them one at a time leaves it, the row at the top
// included while a member is focused, across many chunks.
TEST(UserListTest, ManyNewMembersAtOnceMatchAddingThemOneByOne) {
  std::mt19937 random(99);
  TIRCUserList bulk, single;
  for (TIRCUserList* list : {&bulk, &single}) list->SetPaneHeight(20 * list->ItemsHeight());
  int serial = 0;
  for (int round = 0; round < 30; ++round) {
    std::vector<TChannelUser> members;
    for (int i = 1 + static_cast<int>(random() % 400); i > 0; --i) {
      const int kind = static_cast<int>(random() % 10);
      members.push_back(TChannelUser{"nick" + std::to_string(random() % 1000000) + "x" + std::to_string(serial++), "",
                                     kind == 0, kind == 1, false});
    }
    bulk.AddMany(members);
    for (const TChannelUser& user : members) single.Add(user.Nick, user.Address, user.Voice, user.Op);
    if (round == 5) {
      for (TIRCUserList* list : {&bulk, &single}) {
        list->ScrollTo(300);
        list->MousePress(310, true);
      }
    }
    ASSERT_EQ(bulk.Count(), single.Count());
    for (int i = 0; i < bulk.Count(); ++i) ASSERT_EQ(bulk.Item(i).Nick, single.Item(i).Nick) << "row " << i;
    ASSERT_EQ(bulk.TopIndex(), single.TopIndex());
    ASSERT_EQ(bulk.FocusedIndex(), single.FocusedIndex());
    ASSERT_EQ(bulk.OpCount(), single.OpCount());
  }
  EXPECT_GT(bulk.Count(), 4 * TChunkedOrder::kMaxChunk);
  // Members are found by nick after it, and taken out again.
  const std::string some = bulk.Item(1234).Nick;
  EXPECT_EQ(bulk.IndexOf(some), 1234);
  EXPECT_TRUE(bulk.Remove(some));
  EXPECT_EQ(bulk.IndexOf(some), -1);
}

}  // namespace
