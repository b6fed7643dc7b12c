// The channel's members as a store: the order of the list, members keyed by
// nick and flags, the flags' rules, finding by nick, and names replies taken
// at once; each change is also checked through the nick list that shows the
// members, as a channel window shows them.
#include "irc/state/channel_members.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "config/names.h"
#include "support/listed_members.h"

namespace {

// ---------------------------------------------------------------------------
// Order

struct OrderCase {
  // Becomes the test's name through the lambda in the instantiation below, so each case needs a
  // distinct name that is a valid identifier.
  const char* name;
  // Members passed to AddAll; the expected rows show that the second flag gives "+" (voice) and
  // the third gives "@" (op).
  std::vector<Member> added;
  // The display texts expected from the nick list, top to bottom.
  std::vector<std::string> rows;
};

class MembersOrderTest : public ::testing::TestWithParam<OrderCase> {};

TEST_P(MembersOrderTest, RowsComeOutInListOrder) {
  Listed listed;
  TChannelMembers& members = listed.members;
  TIRCUserList& list = listed.list;
  // The members are added in the given order, so each case also checks that the final order does
  // not depend on insertion order.
  AddAll(members, GetParam().added);
  EXPECT_EQ(Rows(list), GetParam().rows);
}

// Beyond nick order, the cases pin down the grouping: ops, then voiced members, then plain
// members. An op who is also voiced shows "@" and sorts with the ops. An empty nick is skipped.
INSTANTIATE_TEST_SUITE_P(
    Cases, MembersOrderTest,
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
  // The nick added first; its spelling is the one that stays listed.
  const char* first;
  // A nick equal to the first under IRC folding, added later with a new address.
  const char* second;
};

class MembersMergeTest : public ::testing::TestWithParam<MergeCase> {};

TEST_P(MembersMergeTest, EqualKeyRefreshesTheListedMember) {
  Listed listed;
  TChannelMembers& members = listed.members;
  TIRCUserList& list = listed.list;
  // "mmm" gives the list a second row, so a count of 2 after the merge proves that no third entry
  // appeared.
  members.Add("mmm", "m@h", false, false);
  members.Add(GetParam().first, "old@host", false, false);
  int changed = 0, rowChanged = 0;
  // The callbacks are hooked only after setup, so they count nothing but the merging Add.
  list.OnChanged = [&] { ++changed; };
  list.OnRowChanged = [&](int) { ++rowChanged; };

  members.Add(GetParam().second, "new@host", false, false);

  ASSERT_EQ(list.Count(), 2);
  const TChannelUser* user = members.Find(GetParam().second);
  ASSERT_NE(user, nullptr);
  // The merge keeps the stored nick; "a{b" finds "a[b" but does not rename it.
  EXPECT_EQ(user->Nick, GetParam().first);
  EXPECT_EQ(user->Address, "new@host");
  EXPECT_EQ(changed, 0);  // stayed in place: only its row is repainted
  EXPECT_EQ(rowChanged, 1);
}

// Under the IRC rule, "[", "]" and "\" fold to "{", "}" and "|", and letters fold by case.
INSTANTIATE_TEST_SUITE_P(Cases, MembersMergeTest,
                         ::testing::Values(MergeCase{"a[b", "a{b"}, MergeCase{"x]", "X}"},
                                           MergeCase{"a\\", "A|"}, MergeCase{"Bob", "bOB"}));

// Keys are built from the prefixes plus the nick, so a flagless nick that literally starts with
// "@" can collide with an op's key.
TEST(MembersTest, EqualKeyMergeTakesFlagsAndResorts) {
  Listed listed;
  TChannelMembers& members = listed.members;
  TIRCUserList& list = listed.list;
  members.Add("alpha", "", false, false);
  members.Add("x", "x@one", true, true);  // key "@x"
  members.Add("zulu", "", false, true);
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"@x", "@zulu", "alpha"}));

  // A literal "@x" without flags has the key "@x" too: the listed member takes
  // the new (empty) flags and drops to the plain members.
  members.Add("@x", "x@two", false, false);
  // "x" keeps its stored nick but now has no flags, so it sorts among the plain members after
  // "alpha".
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"@zulu", "alpha", "x"}));
  EXPECT_EQ(list.Item(2).Address, "x@two");
  EXPECT_FALSE(list.Item(2).Voice);
  // Only zulu is still an op; the merge took x's op flag away and OpCount dropped with it.
  EXPECT_EQ(members.OpCount(), 1);
}

TEST(MembersTest, FindUsesIrcCaseAndAnswersTheFirstInListOrder) {
  Listed listed;
  TChannelMembers& members = listed.members;
  TIRCUserList& list = listed.list;
  // The keys "bob" and "@Bob" differ, so these are two entries even though the nicks fold equal.
  members.Add("bob", "plain@h", false, false);
  members.Add("Bob", "op@h", false, true);
  ASSERT_EQ(list.Count(), 2);
  ASSERT_NE(members.Find("BOB"), nullptr);
  // The op entry sorts first, so the first match in list order is the one with "op@h".
  EXPECT_EQ(members.Find("BOB")->Address, "op@h");
  // IndexOf follows the same first-match rule: row 0 is "@Bob".
  EXPECT_EQ(list.IndexOf("bob"), 0);
  // Matching is on the whole nick; a prefix such as "bo" finds nothing.
  EXPECT_EQ(members.Find("bo"), nullptr);
  EXPECT_EQ(list.IndexOf("bobby"), -1);

  EXPECT_FALSE(members.Find("BOB")->Voice);
  EXPECT_TRUE(members.Find("BOB")->Op);

  // Removing the first leaves the other one findable.
  EXPECT_TRUE(members.Remove("bob"));
  ASSERT_NE(members.Find("bob"), nullptr);
  EXPECT_EQ(members.Find("bob")->Address, "plain@h");
}

// A pointer from Find stays valid, and points at the same member, across thousands of inserts,
// removals and a resort.
TEST(MembersTest, MemberStaysAtItsAddressWhileOthersComeAndGo) {
  Listed listed;
  TChannelMembers& members = listed.members;
  members.Add("keep", "k@h", false, false);
  const TChannelUser* kept = members.Find("keep");
  // Every 7th member is voiced and every 11th is an op, so all three groups grow around "keep".
  for (int i = 0; i < 2000; ++i) members.Add("m" + std::to_string(i), "", i % 7 == 0, i % 11 == 0);
  for (int i = 0; i < 2000; i += 2) members.Remove("m" + std::to_string(i));
  // Making "keep" an op moves it into the op group, yet its address in memory is unchanged.
  members.SetOp("keep", true);
  EXPECT_EQ(members.Find("keep"), kept);
  EXPECT_EQ(kept->Address, "k@h");
  EXPECT_TRUE(kept->Op);
}

// ---------------------------------------------------------------------------
// Flags, rename, address

class MembersFlagsTest : public ::testing::Test {
 protected:
  // After AddAll the rows are "@zed", "+Carl", "anna", "mia". The callbacks are attached
  // afterwards so that they see only each test's own changes.
  void SetUp() override {
    AddAll(members, {{"anna", false, false}, {"Carl", true, false}, {"zed", false, true}, {"mia", false, false}});
    list.OnChanged = [&] { ++changed; };
    list.OnRowChanged = [&](int row) { rows.push_back(row); };
  }
  // This must stay declared before the references below, because members are initialised in
  // declaration order and the references point into it.
  Listed listed;
  TChannelMembers& members = listed.members;
  TIRCUserList& list = listed.list;
  int changed = 0;
  // The row indices reported by OnRowChanged, in the order they were reported.
  std::vector<int> rows;
};

// SetOp clears voice whether it grants or removes op, so Carl ends up plain after the deop.
TEST_F(MembersFlagsTest, OpClearsVoiceSoDeopLeavesUnvoiced) {
  EXPECT_TRUE(members.SetOp("carl", true));
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"@Carl", "@zed", "anna", "mia"}));
  EXPECT_FALSE(members.Find("carl")->Voice);
  EXPECT_EQ(members.OpCount(), 2);

  EXPECT_TRUE(members.SetOp("CARL", false));
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"@zed", "anna", "Carl", "mia"}));
  EXPECT_EQ(members.OpCount(), 1);
  // Each call moved Carl to another group, and each move is reported once as a whole-list change
  // rather than as a row repaint.
  EXPECT_EQ(changed, 2);
}

TEST_F(MembersFlagsTest, DeopOfMemberAddedOpAndVoicedLeavesUnvoiced) {
  members.Add("both", "", true, true);
  EXPECT_EQ(TIRCUserList::DisplayText(*members.Find("both")), "@both");
  EXPECT_TRUE(members.SetOp("both", false));
  EXPECT_EQ(TIRCUserList::DisplayText(*members.Find("both")), "both");
  // "both" lost its voice together with op, so it lands among the plain members between "anna" and
  // "mia".
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"@zed", "+Carl", "anna", "both", "mia"}));
}

TEST_F(MembersFlagsTest, NoChangeAnswersFalseAndRepaintsNothing) {
  members.Add("both", "", true, true);
  // Resets the counter after the Add's own notification, so only the refused calls below are
  // counted.
  changed = 0;
  // Voice is refused for any op, both giving and taking, and setting a flag to the value it
  // already has is refused too.
  EXPECT_FALSE(members.SetVoice("zed", true));   // voice to an op
  EXPECT_FALSE(members.SetVoice("both", false));  // voice cannot be taken from an op either
  EXPECT_FALSE(members.SetOp("zed", true));
  EXPECT_FALSE(members.SetVoice("carl", true));
  EXPECT_FALSE(members.SetVoice("anna", false));
  EXPECT_FALSE(members.Find("zed")->Voice);
  EXPECT_TRUE(members.Find("both")->Voice);
  EXPECT_EQ(changed, 0);
  // A refused change triggers no repaint of any kind.
  EXPECT_TRUE(rows.empty());
}

// Every mutator answers false for an absent nick and leaves the rows untouched.
TEST_F(MembersFlagsTest, AbsentNickAnswersFalse) {
  const std::vector<std::string> before = Rows(list);
  EXPECT_FALSE(members.SetOp("ghost", true));
  EXPECT_FALSE(members.SetVoice("ghost", true));
  EXPECT_FALSE(members.SetAddress("ghost", "a@b"));
  EXPECT_FALSE(members.Rename("ghost", "spook"));
  EXPECT_FALSE(members.Remove("ghost"));
  EXPECT_EQ(Rows(list), before);
  EXPECT_EQ(changed, 0);
}

TEST_F(MembersFlagsTest, VoiceMovesIntoTheVoicedGroup) {
  EXPECT_TRUE(members.SetVoice("mia", true));
  // Within the voiced group, "+mia" follows "+Carl" because comparison ignores case.
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"@zed", "+Carl", "+mia", "anna"}));
  EXPECT_TRUE(members.SetVoice("carl", false));
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"@zed", "+mia", "anna", "Carl"}));
}

TEST_F(MembersFlagsTest, ChangeInPlaceRepaintsOnlyThatRow) {
  // Unvoicing Carl first puts anna directly after "@zed", so voicing her can leave her on row 1.
  EXPECT_TRUE(members.SetVoice("carl", false));
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"@zed", "anna", "Carl", "mia"}));
  rows.clear();
  changed = 0;
  // "+anna" still sorts between "@zed" and "Carl": it keeps row 1.
  EXPECT_TRUE(members.SetVoice("anna", true));
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"@zed", "+anna", "Carl", "mia"}));
  // An address change never moves a row; the nick is matched case-insensitively.
  EXPECT_TRUE(members.SetAddress("MIA", "mia@new.host"));
  EXPECT_EQ(members.Find("mia")->Address, "mia@new.host");
  // Row 1 is anna's voice and row 3 is mia's address; neither change reported a whole-list change.
  EXPECT_EQ(rows, (std::vector<int>{1, 3}));
  EXPECT_EQ(changed, 0);
}

TEST_F(MembersFlagsTest, RenameResortsAndKeepsFlagsFocusAndSelection) {
  // Focuses "mia" at row 3; the assertions below show that focus and selection follow the member
  // rather than the row index.
  list.MousePress(list.IndexOf("mia"), true);
  EXPECT_TRUE(members.Rename("mia", "Aaron"));
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"@zed", "+Carl", "Aaron", "anna"}));
  // "Aaron" sorts before "anna", so the focused member moved from row 3 to row 2.
  EXPECT_EQ(list.FocusedIndex(), 2);
  EXPECT_EQ(list.SelectedItem(0)->Nick, "Aaron");
  EXPECT_EQ(members.Find("mia"), nullptr);
  // The renamed member keeps the address that AddAll gave mia.
  EXPECT_EQ(members.Find("aaron")->Address, "mia@host");

  EXPECT_TRUE(members.Rename("zed", "Zed"));  // letter case only: stays, row repainted
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"@Zed", "+Carl", "Aaron", "anna"}));
  EXPECT_EQ(rows.back(), 0);

  // The voice flag survives the rename; as the only voiced member, "~carl" stays on row 1.
  EXPECT_TRUE(members.Rename("carl", "~carl"));
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"@Zed", "+~carl", "Aaron", "anna"}));
}

TEST_F(MembersFlagsTest, RenameOntoAListedNickKeepsBothUntilOneLeaves) {
  // Renaming does not merge: two separate entries now both carry the nick "anna".
  EXPECT_TRUE(members.Rename("mia", "anna"));
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"@zed", "+Carl", "anna", "anna"}));
  // Each Remove takes out one entry, and a third Remove finds nothing.
  EXPECT_TRUE(members.Remove("anna"));
  EXPECT_TRUE(members.Remove("anna"));
  EXPECT_FALSE(members.Remove("anna"));
  EXPECT_EQ(Rows(list), (std::vector<std::string>{"@zed", "+Carl"}));
}

// ---------------------------------------------------------------------------
// Randomized comparison with a plain list that scans from the end and moves
// entries by neighbour swaps.

class ReferenceList {
 public:
  // The serial identifies an entry across moves, so focus can follow it without tracking row
  // indices.
  struct Entry {
    TChannelUser user;
    int serial;
  };

  // The number of visible rows; Clamp keeps the top row from leaving fewer than this many rows
  // below it.
  void SetRows(int rows) { rows_ = rows; }

  // Scans from the end for the last key that sorts before the new one and inserts after it. For
  // example, with keys "@x" and "alpha", adding "bob" stops at "alpha" (row 1), so it is inserted
  // at row 2. An equal key found on the way is refreshed instead.
  void Add(const std::string& nick, const std::string& address, bool voiced, bool op) {
    if (nick.empty()) return;
    // The aggregate order is nick, address, op, voice, the reverse of this method's parameter
    // order.
    Entry entry{TChannelUser{nick, address, op, voiced}, nextSerial_++};
    const std::string key = Key(entry.user);
    int at = 0;
    for (int i = Count() - 1; i >= 0; --i) {
      const int c = CompareNames(Key(items_[i].user), key);
      if (c < 0) {
        at = i + 1;
        break;
      }
      // The stored nick stays; the new flags can change the key, so the entry is re-sorted.
      if (c == 0) {
        items_[i].user.Address = address;
        items_[i].user.Op = op;
        items_[i].user.Voice = voiced;
        Resort(i);
        return;
      }
    }
    items_.insert(items_.begin() + at, entry);
    // Only while a member is focused does an insert at or above the top push the top down a row,
    // so the same member stays on the top row.
    if (focused_ >= 0 && top_ >= at) ++top_;
    Clamp();
  }

  bool Remove(const std::string& nick) {
    const int i = Find(nick);
    if (i < 0) return false;
    // Removing the focused entry clears the focus; the top is only re-clamped.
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
    // Voice is cleared on both grant and removal of op, matching the rule tested above.
    items_[i].user.Voice = false;
    Resort(i);
    return true;
  }

  bool SetVoice(const std::string& nick, bool flag) {
    const int i = Find(nick);
    // Ops never change voice through this path.
    if (i < 0 || items_[i].user.Voice == flag || items_[i].user.Op) return false;
    items_[i].user.Voice = flag;
    Resort(i);
    return true;
  }

  void MousePress(int index) {
    // An out-of-range press is ignored, which covers a press on an empty list.
    if (index < 0 || index >= Count()) return;
    focused_ = items_[index].serial;
  }

  void ScrollTo(int index) {
    if (items_.empty()) return;
    // Example: with 7 entries and 5 rows, ScrollTo(39) clamps to 6, and Clamp then lowers the top
    // to 2.
    top_ = std::clamp(index, 0, Count() - 1);
    Clamp();
  }

  // Matches on the nick alone, case-folded, and answers the first entry in list order.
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
  // The voice prefix is applied first, so an op who is also voiced sorts by the op prefix.
  static std::string Key(const TChannelUser& user) {
    std::string key = user.Nick;
    if (user.Voice) key = MakeVoicedNick(key);
    if (user.Op) key = MakeOpNick(key);
    return key;
  }

  // Moves an entry by neighbour swaps to its place; this assumes every other entry is already in
  // order.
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
      // An empty list has no top row, so the top is -1.
      top_ = -1;
      return;
    }
    top_ = std::max(0, std::min(top_, Count() - rows_));
  }

  std::vector<Entry> items_;
  int nextSerial_ = 0;
  // Holds a serial, not a row index; -1 when nothing is focused.
  int focused_ = -1;
  int top_ = -1;
  int rows_ = 1;
};

class MembersRandomTest : public ::testing::TestWithParam<unsigned> {};

TEST_P(MembersRandomTest, MatchesThePlainListAfterEveryOperation) {
  std::mt19937 random(GetParam());
  // Few short nicks from characters that fold, carry prefixes or stay
  // unfolded, so equal keys, duplicates and prefixed nicks come up often.
  const std::string alphabet = "aAb[{@+~";
  // Each nick is 1 to 3 characters long.
  auto nick = [&] {
    std::string n(1 + random() % 3, ' ');
    for (char& c : n) c = alphabet[random() % alphabet.size()];
    return n;
  };
  auto coin = [&] { return random() % 2 == 0; };

  Listed listed;
  TChannelMembers& members = listed.members;
  TIRCUserList& list = listed.list;
  ReferenceList reference;
  // The pane is five rows high, matching the reference's five rows, so the top positions can be
  // compared.
  list.SetPaneHeight(5 * list.ItemsHeight());
  reference.SetRows(5);

  for (int step = 0; step < 3000; ++step) {
    // Out of 100: 30 single adds, 5 batches, 15 removes, 10 renames, 10 op and 10 voice changes, 5
    // address changes, and 7 presses. The rest are scrolls, except that one value in 100 clears
    // the list about one time in eight.
    const int op = static_cast<int>(random() % 100);
    const std::string n = nick();
    SCOPED_TRACE("step " + std::to_string(step) + " op " + std::to_string(op) + " nick " + n);
    if (op < 30) {
      const std::string address = "u" + std::to_string(step) + "@h";
      const bool voiced = coin(), isOp = random() % 3 == 0;
      members.Add(n, address, voiced, isOp);
      reference.Add(n, address, voiced, isOp);
    } else if (op < 35) {
      // Names replies: several members in one go, as one after another.
      std::vector<TChannelUser> batch;
      // Between one and five members are added; the last one uses n, so the nick checked after the
      // step is often present.
      for (int k = static_cast<int>(random() % 5); k >= 0; --k)
        batch.push_back(TChannelUser{k == 0 ? n : nick(), "", random() % 3 == 0, coin()});
      members.AddMany(batch);
      // The reference adds the batch one member at a time, in order, which is what AddMany must
      // match.
      for (const TChannelUser& user : batch) reference.Add(user.Nick, user.Address, user.Voice, user.Op);
    } else if (op < 50) {
      ASSERT_EQ(members.Remove(n), reference.Remove(n));
    } else if (op < 60) {
      const std::string to = nick();
      ASSERT_EQ(members.Rename(n, to), reference.Rename(n, to));
    } else if (op < 70) {
      const bool flag = coin();
      ASSERT_EQ(members.SetOp(n, flag), reference.SetOp(n, flag));
    } else if (op < 80) {
      const bool flag = coin();
      ASSERT_EQ(members.SetVoice(n, flag), reference.SetVoice(n, flag));
    } else if (op < 85) {
      ASSERT_EQ(members.SetAddress(n, "moved@h"), reference.SetAddress(n, "moved@h"));
    } else if (op < 92) {
      const int index = reference.Count() ? static_cast<int>(random() % reference.Count()) : 0;
      list.MousePress(index, true);
      reference.MousePress(index);
    } else if (op < 99 || random() % 8 != 0) {
      const int index = static_cast<int>(random() % 40);
      list.ScrollTo(index);
      reference.ScrollTo(index);
    } else {
      members.Clear();
      // The fresh reference has the default single row, so it needs five again.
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
    ASSERT_EQ(members.OpCount(), ops);
    // Compares where n is found, including -1 in both when it is absent.
    ASSERT_EQ(list.IndexOf(n), reference.Find(n));
    ASSERT_EQ(list.TopIndex(), reference.TopIndex());
    ASSERT_EQ(list.FocusedIndex(), reference.FocusedIndex());
    // A press selects only the member it focuses, so the selection count is 1 exactly when
    // something is focused.
    ASSERT_EQ(list.SelCount(), reference.FocusedIndex() >= 0 ? 1 : 0);
  }
}

INSTANTIATE_TEST_SUITE_P(Seeds, MembersRandomTest, ::testing::Values(1u, 2u, 3u, 20240611u));

// Names replies of new members go in with one pass over the list; the list
// ends up as adding them one at a time leaves it, the row at the top
// included while a member is focused, across many chunks.
TEST(MembersTest, ManyNewMembersAtOnceMatchAddingThemOneByOne) {
  std::mt19937 random(99);
  Listed bulk, single;
  // Twenty visible rows, so ScrollTo(300) below leaves the top at row 300 once the list is long
  // enough.
  for (Listed* l : {&bulk, &single}) l->list.SetPaneHeight(20 * l->list.ItemsHeight());
  int serial = 0;
  for (int round = 0; round < 30; ++round) {
    std::vector<TChannelUser> members;
    // Each round adds 1 to 400 members. The serial suffix keeps every nick unique, so no merges
    // occur, and the random middle scatters the nicks through the list.
    for (int i = 1 + static_cast<int>(random() % 400); i > 0; --i) {
      // Kind 0 makes an op and kind 1 a voiced member, each about one time in ten.
      const int kind = static_cast<int>(random() % 10);
      members.push_back(TChannelUser{"nick" + std::to_string(random() % 1000000) + "x" + std::to_string(serial++), "",
                                     kind == 0, kind == 1});
    }
    bulk.members.AddMany(members);
    for (const TChannelUser& user : members) single.members.Add(user.Nick, user.Address, user.Voice, user.Op);
    // From round 6 onward a member is focused and the view is scrolled, so every later insert
    // above the top must shift it the same way in both lists.
    if (round == 5) {
      for (Listed* l : {&bulk, &single}) {
        l->list.ScrollTo(300);
        l->list.MousePress(310, true);
      }
    }
    ASSERT_EQ(bulk.members.Count(), single.members.Count());
    for (int i = 0; i < bulk.members.Count(); ++i)
      ASSERT_EQ(bulk.members.Item(i).Nick, single.members.Item(i).Nick) << "row " << i;
    ASSERT_EQ(bulk.list.TopIndex(), single.list.TopIndex());
    ASSERT_EQ(bulk.list.FocusedIndex(), single.list.FocusedIndex());
    ASSERT_EQ(bulk.members.OpCount(), single.members.OpCount());
  }
  // The list spans more than four chunks, so the bulk inserts crossed chunk boundaries.
  EXPECT_GT(bulk.members.Count(), 4 * TChunkedOrder::kMaxChunk);
  // Members are found by nick after it, and taken out again.
  const std::string some = bulk.members.Item(1234).Nick;
  EXPECT_EQ(bulk.members.IndexOf(some), 1234);
  EXPECT_TRUE(bulk.members.Remove(some));
  EXPECT_EQ(bulk.members.IndexOf(some), -1);
}

}  // namespace

// On a server whose case rule is ascii, "[a]" and "{a}" are two people: both
// are listed, each found, refreshed and removed by its own nick. Under the
// IRC rule (the default) they are one.
TEST(ChannelMembersTest, AsciiCaseRuleKeepsBracketNicksApart) {
  Listed ascii;
  // Set before any Add, so every key is built under the ascii rule.
  ascii.members.SetAsciiCase(true);
  ascii.members.Add("[a]", "x@one", false, false);
  ascii.members.Add("{a}", "y@two", false, false);
  ascii.members.Add("{A}", "y@three", false, false);  // the same person again
  EXPECT_EQ(ascii.members.Count(), 2);
  ASSERT_NE(ascii.members.Find("{A}"), nullptr);
  EXPECT_EQ(ascii.members.Find("{A}")->Address, "y@three");
  // Under the ascii rule, letters still fold by case but brackets do not, so "[A]" finds "[a]" and
  // not "{a}".
  EXPECT_EQ(ascii.members.Find("[A]")->Address, "x@one");
  EXPECT_TRUE(ascii.members.SetAway("[a]", true));
  // Away was set only on "[a]"; the other entry is untouched.
  EXPECT_FALSE(ascii.members.Find("{a}")->Away);
  EXPECT_TRUE(ascii.members.Remove("{a}"));
  EXPECT_EQ(Rows(ascii.list), (std::vector<std::string>{"[a]"}));

  Listed irc;
  irc.members.Add("[a]", "x@one", false, false);
  irc.members.Add("{a}", "y@two", false, false);
  // Under the IRC rule the second Add merged into the first entry and refreshed its address.
  EXPECT_EQ(irc.members.Count(), 1);
  EXPECT_EQ(irc.members.Find("{A}")->Address, "y@two");
}
