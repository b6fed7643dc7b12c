// The nick list as the view paints it: icons, repaints, scrolling, selection
// and focus, and the typed-character search, over members that come and go.
#include "irc/windows/irc_user_list.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/listed_members.h"

namespace {

// Op and half-op marks win over voice, and moderation only changes the icon of members with
// neither, from None to Normal.
TEST(UserListTest, RowIconDependsOnFlagsAndModeration) {
  Listed listed;
  TIRCUserList& list = listed.list;
  const TChannelUser op{"o", "", true, true}, voiced{"v", "", false, true}, plain{"p", "", false, false};
  EXPECT_EQ(list.RowIcon(op), TIRCUserList::TRowIcon::Op);
  EXPECT_EQ(list.RowIcon(voiced), TIRCUserList::TRowIcon::Voice);
  EXPECT_EQ(list.RowIcon(plain), TIRCUserList::TRowIcon::None);
  TChannelUser halfOp{"h", "", false, true};
  halfOp.Mark = '%';  // voiced too, shown by its higher mark
  EXPECT_EQ(list.RowIcon(halfOp), TIRCUserList::TRowIcon::HalfOp);
  list.SetModerated(true);
  EXPECT_EQ(list.RowIcon(plain), TIRCUserList::TRowIcon::Normal);
  EXPECT_EQ(list.RowIcon(op), TIRCUserList::TRowIcon::Op);
}

// Begin and end calls nest. OnChanged fires once, when the outermost end closes a batch that
// changed something, and no per-row notice fires inside it.
TEST(UserListTest, BatchRepaintsOnceAtTheOutermostEnd) {
  Listed listed;
  TChannelMembers& members = listed.members;
  TIRCUserList& list = listed.list;
  int changed = 0, rowChanged = 0;
  list.OnChanged = [&] { ++changed; };
  list.OnRowChanged = [&](int) { ++rowChanged; };

  list.BeginUpdate();
  members.Add("a", "", false, false);
  list.BeginUpdate();
  members.Add("b", "", false, true);
  members.SetAddress("a", "a@h");
  list.EndUpdate();
  EXPECT_EQ(changed, 0);
  members.Add("c", "", true, false);
  list.EndUpdate();
  EXPECT_EQ(changed, 1);
  EXPECT_EQ(rowChanged, 0);
  // Rows list ops first, then voiced, then plain members.
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"@b", "+c", "a"}));

  list.BeginUpdate();  // nothing changed: nothing to repaint
  list.EndUpdate();
  list.EndUpdate();  // unbalanced end is harmless
  EXPECT_EQ(changed, 1);

  members.Add("d", "", false, false);
  // Outside any batch, each change repaints at once.
  EXPECT_EQ(changed, 2);
}

// ---------------------------------------------------------------------------
// View state: 30 plain members n00..n29, 10 whole rows on screen.

class UserListViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    for (int i = 0; i < 30; ++i) {
      // The zero padding makes the nicks sort in number order, so index i holds member n(i).
      members.Add((i < 10 ? "n0" : "n") + std::to_string(i), "", false, false);
    }
    list.SetPaneHeight(10 * list.ItemsHeight());
  }
  Listed listed;
  TChannelMembers& members = listed.members;
  TIRCUserList& list = listed.list;
};

TEST(UserListTest, TopIndexIsMinusOneOnlyWhileEmpty) {
  Listed listed;
  TChannelMembers& members = listed.members;
  TIRCUserList& list = listed.list;
  EXPECT_EQ(list.TopIndex(), -1);
  EXPECT_EQ(list.FocusedIndex(), -1);
  // The default row height is 17 pixels, which the pane heights below are built on.
  EXPECT_EQ(list.ItemsHeight(), 17);
  members.Add("a", "", false, false);
  EXPECT_EQ(list.TopIndex(), 0);
  members.Add("b", "", false, false);
  EXPECT_TRUE(members.Remove("a"));
  EXPECT_EQ(list.TopIndex(), 0);
  EXPECT_TRUE(members.Remove("b"));
  EXPECT_EQ(list.TopIndex(), -1);
  members.Add("c", "", false, false);
  members.Clear();
  EXPECT_EQ(list.TopIndex(), -1);
  EXPECT_EQ(list.Count(), 0);
  list.ScrollLines(1);
  // Scrolling an empty list leaves it at -1 instead of moving to row 0.
  EXPECT_EQ(list.TopIndex(), -1);
}

struct InsertionCase {
  const char* name;
  bool focused;
  // This is the nick inserted while n10 is the top row and, when focused is set, n12 holds the
  // focus.
  const char* nick;  // where it lands relative to TopIndex 10
  int topIndex;
};

class UserListInsertionTest : public UserListViewTest, public ::testing::WithParamInterface<InsertionCase> {};

// TopIndex moves only when a member is focused and the new nick lands at or before the top row.
// For example, "a" shifts every row down one, so the top goes from 10 to 11 and n10 stays on top.
// "n105" lands at 11, below the top, so nothing moves.
TEST_P(UserListInsertionTest, TopIndexAfterInsertion) {
  list.ScrollTo(10);
  ASSERT_EQ(list.TopIndex(), 10);
  if (GetParam().focused) list.MousePress(12, true);
  members.Add(GetParam().nick, "", false, false);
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
  // "N03" is the same nick as "n03" in IRC case, so Add updates that member in place: there is no
  // new row and no shift.
  members.Add("N03", "n@h", false, false);
  EXPECT_EQ(list.Count(), 30);
  EXPECT_EQ(list.TopIndex(), 10);
}

TEST_F(UserListViewTest, ScrollBarMovesAreClampedToAFullLastPage) {
  EXPECT_EQ(list.VisibleRows(), 10);
  // ScrollMax is the last index, 29, but TopIndex is held to Count minus VisibleRows, 20, so the
  // last page is always full.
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
  // 19 + 9 = 28 is clamped to 30 - 10 = 20.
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
  // When the pane holds more rows than the list, the only valid top is 0.
  EXPECT_EQ(list.TopIndex(), 0);
}

TEST_F(UserListViewTest, RowsPaintedIncludeAPartlyVisibleLastOne) {
  list.SetPaneHeight(10 * 17 + 5);
  EXPECT_EQ(list.VisibleRows(), 10);
  // 175 pixels fit 10 whole rows of 17, and the 5 pixels left show part of an eleventh, which is
  // painted but not counted as visible.
  EXPECT_EQ(list.PaintedRows(), 11);
  list.ScrollTo(5);
  EXPECT_EQ(list.RowAt(0), 5);
  // RowAt maps a pixel to TopIndex plus y / 17, so y = 174 gives 5 + 10 = 15.
  EXPECT_EQ(list.RowAt(10 * 17 + 4), 15);
  list.ScrollTo(29);
  EXPECT_EQ(list.TopIndex(), 20);
  EXPECT_EQ(list.PaintedRows(), 10);
  // With the top at 20, only 10 members remain, so the partial row is not painted, and y = 170
  // would be index 30, past the end.
  EXPECT_EQ(list.RowAt(10 * 17), -1);  // below the last member
  EXPECT_EQ(list.RowAt(-1), -1);

  list.SetItemsHeight(15);  // the channel window's row height
  EXPECT_EQ(list.VisibleRows(), 11);
  // 175 / 15 gives 11 whole rows, so the top of 20 is clamped to 30 - 11 = 19.
  EXPECT_EQ(list.TopIndex(), 19);
}

TEST_F(UserListViewTest, ShrinkingPaneKeepsTopIndexWhereItIs) {
  list.ScrollTo(20);
  list.SetPaneHeight(5 * 17);
  EXPECT_EQ(list.TopIndex(), 20);
  list.SetPaneHeight(20 * 17);  // growing does not leave empty rows
  // At 20 rows the top is clamped to 30 - 20 = 10.
  EXPECT_EQ(list.TopIndex(), 10);
}

TEST_F(UserListViewTest, RemovalUnfocusesUnselectsAndClamps) {
  list.ScrollTo(20);
  list.MousePress(25, true);
  ASSERT_EQ(list.SelCount(), 1);
  EXPECT_TRUE(members.Remove("n25"));
  EXPECT_EQ(list.FocusedIndex(), -1);
  EXPECT_EQ(list.SelCount(), 0);
  EXPECT_EQ(list.SelectedItem(0), nullptr);
  // With 29 members left, the highest top that keeps the page full is 29 - 10 = 19.
  EXPECT_EQ(list.TopIndex(), 19);  // the last page stays full

  list.MousePress(3, true);
  EXPECT_TRUE(members.Remove("n00"));  // an entry before the focused one
  // Removing an earlier member shifts the focused index down by one, while focus and selection
  // stay on n03.
  EXPECT_EQ(list.FocusedIndex(), 2);
  EXPECT_EQ(list.SelCount(), 1);
  EXPECT_EQ(list.SelectedItem(0)->Nick, "n03");
}

TEST_F(UserListViewTest, LeftPressSelectsOneOtherButtonsKeepTheSelection) {
  list.MousePress(5, true);
  list.MousePress(7, true);
  EXPECT_EQ(list.SelCount(), 1);
  EXPECT_FALSE(list.IsSelected(5));
  EXPECT_TRUE(list.IsSelected(7));
  EXPECT_EQ(list.FocusedIndex(), 7);

  // A non-left press moves neither the selection nor the focus.
  list.MousePress(9, false);
  EXPECT_EQ(list.SelCount(), 1);
  EXPECT_EQ(list.SelectedItem(0)->Nick, "n07");
  EXPECT_EQ(list.FocusedIndex(), 7);

  list.MousePress(-1, true);  // below the rows
  EXPECT_EQ(list.SelectedItem(0)->Nick, "n07");
}

// Both changes move n04's index: "a" sorts first, and an op sorts ahead of plain members.
// Selection and focus still follow n04 itself.
TEST_F(UserListViewTest, SelectionSurvivesOtherMembersChanging) {
  list.MousePress(4, true);
  members.Add("a", "", false, false);
  members.SetOp("n20", true);
  EXPECT_EQ(list.SelCount(), 1);
  EXPECT_EQ(list.SelectedItem(0)->Nick, "n04");
  EXPECT_EQ(list.Item(list.FocusedIndex()).Nick, "n04");
}

// ---------------------------------------------------------------------------
// Typed-character search

class UserListSearchTest : public ::testing::Test {
 protected:
  void SetUp() override {
    AddAll(members, {{"Bob", false, true}, {"carl", true, false}, {"alice", false, false}, {"Bea", false, false},
                  {"bill", false, false}, {"{x", false, false}, {"-dash", false, false}, {"_u", false, false}});
    // @Bob +carl -dash alice Bea bill {x _u
    list.SetPaneHeight(3 * list.ItemsHeight());
  }
  // Gives an empty string when nothing has focus.
  std::string Focused() const { return list.FocusedIndex() < 0 ? "" : list.Item(list.FocusedIndex()).Nick; }
  Listed listed;
  TChannelMembers& members = listed.members;
  TIRCUserList& list = listed.list;
};

// Each typed character searches forward from just after the focus, or from the start when nothing
// has focus. It matches the nick's first character without regard to case, and the match becomes
// the focus and the only selection. When nothing matches ahead, it returns false and the focus
// stays where it was.
TEST_F(UserListSearchTest, StepsThroughMatchesWithoutWrapping) {
  EXPECT_TRUE(list.TypeCharacter('b'));
  EXPECT_EQ(Focused(), "Bob");
  EXPECT_TRUE(list.TypeCharacter('B'));
  EXPECT_EQ(Focused(), "Bea");
  EXPECT_TRUE(list.TypeCharacter('b'));
  EXPECT_EQ(Focused(), "bill");
  EXPECT_EQ(list.SelCount(), 1);
  EXPECT_TRUE(list.IsSelected(list.FocusedIndex()));

  EXPECT_FALSE(list.TypeCharacter('b'));  // no wrap-around to "Bob"
  EXPECT_EQ(Focused(), "bill");
  EXPECT_FALSE(list.TypeCharacter('a'));  // "alice" lies before the focus
  EXPECT_EQ(Focused(), "bill");
}

TEST_F(UserListSearchTest, CharactersFoldLikeTheSort) {
  // '[' and '{' are the same character in IRC case, so '[' finds "{x", just as the sort treats
  // them.
  EXPECT_TRUE(list.TypeCharacter('['));
  EXPECT_EQ(Focused(), "{x");
  EXPECT_TRUE(list.TypeCharacter('_'));
  EXPECT_EQ(Focused(), "_u");
}

TEST_F(UserListSearchTest, OnlyNickCharactersSearch) {
  // These characters are rejected outright, including the '@' and '+' marks shown before nicks,
  // and they leave the focus unset.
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
  // With alice focused at index 3 and on the top row, the search starts just below it.
  list.ScrollTo(3);
  EXPECT_TRUE(list.TypeCharacter('b'));
  EXPECT_EQ(Focused(), "Bea");
  EXPECT_EQ(list.TopIndex(), 2);  // 4 + 1 - 3
  // On the top row itself nothing scrolls.
  list.MousePress(4, true);
  // With Bea focused and the top at 5, the next match, bill at 5, is already the top row.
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
  // A match above the view becomes the new top row: carl sits at index 1.
  EXPECT_EQ(list.TopIndex(), 1);
}

}  // namespace
