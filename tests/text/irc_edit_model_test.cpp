/*
 * Exercises the input-line model: confirming with Enter, the bounded history browsed with Up and
 * Down, the static helpers that put a formatting code around a selection or insert text, and the
 * split of a paste. A field is a TEditState of text, selection start and selection length, all
 * counted in UTF-8 bytes. The fixture routes OnTextConfirmed into confirmed_, so each test sees
 * what Enter sent.
 */
#include "text/irc_edit_model.h"

#include <gtest/gtest.h>

#include "encoding/utf8.h"
#include "platform/beep.h"

namespace {

class EditModelTest : public ::testing::Test {
 protected:
  void SetUp() override {
    model_.OnTextConfirmed = [this](const std::string& text) { confirmed_.push_back(text); };
  }
  void Type(const std::string& text) {
    // The caret sits after the last byte with nothing selected, as after typing the line by hand.
    field_ = TEditState{text, static_cast<int>(text.size()), 0};
    model_.Enter(field_);
  }

  TIRCEditModel model_;
  TEditState field_;
  std::vector<std::string> confirmed_;
};

TEST_F(EditModelTest, EnterWithHistoryConfirmsClearsAndRemembers) {
  model_.StoricActive = true;
  Type("ciao");
  Type("ciao");  // repeated lines are remembered again
  // Both lines reach the callback and the history, and with history on the field is emptied after
  // each one.
  EXPECT_EQ(confirmed_, (std::vector<std::string>{"ciao", "ciao"}));
  EXPECT_EQ(field_.text, "");
  EXPECT_EQ(model_.History(), (std::vector<std::string>{"ciao", "ciao"}));
}

TEST_F(EditModelTest, EnterWithoutHistoryLeavesTheField) {
  Type("ciao");
  EXPECT_EQ(confirmed_, std::vector<std::string>{"ciao"});
  // With StoricActive off, Enter still confirms but leaves the text in place and remembers
  // nothing.
  EXPECT_EQ(field_.text, "ciao");
  EXPECT_TRUE(model_.History().empty());
}

TEST_F(EditModelTest, EmptyLineBeepsAndConfirmsNothing) {
  model_.StoricActive = true;
  int beeps = platform::BeepCount();
  Type("");
  // An empty line is refused with one beep, before anything reaches the callback or the history.
  EXPECT_TRUE(confirmed_.empty());
  EXPECT_TRUE(model_.History().empty());
  EXPECT_EQ(platform::BeepCount(), beeps + 1);
}

TEST_F(EditModelTest, HistoryKeepsTheLastMaxStorics) {
  model_.StoricActive = true;
  // Sixty-five lines into a history of 64 push out the oldest, "1", and the rest stay oldest
  // first.
  for (int i = 1; i <= 65; ++i) Type(std::to_string(i));
  ASSERT_EQ(model_.History().size(), 64u);
  EXPECT_EQ(model_.History().front(), "2");
  EXPECT_EQ(model_.History().back(), "65");

  // A smaller limit takes effect at the next addition, which trims the history to the newest
  // three.
  model_.MaxStorics = 3;
  model_.AddToHistory("x");
  EXPECT_EQ(model_.History(), (std::vector<std::string>{"64", "65", "x"}));
}

TEST_F(EditModelTest, BrowsingWithUpAndDown) {
  model_.Up(field_);  // empty history: nothing
  EXPECT_EQ(field_, TEditState{});
  EXPECT_EQ(model_.HistoryPosition(), -1);

  for (const char* line : {"uno", "due", "tre"}) model_.AddToHistory(line);
  struct Step {
    bool up;
    const char* shown;
  };
  // Up from outside the history shows the newest entry; Up at the oldest and Down at the newest
  // stay put, as the repeated "uno" and "tre" show.
  const Step steps[] = {{true, "tre"}, {true, "due"}, {false, "tre"}, {true, "due"},
                        {true, "uno"}, {true, "uno"}, {false, "due"}, {false, "tre"}, {false, "tre"}};
  for (const Step& s : steps) {
    s.up ? model_.Up(field_) : model_.Down(field_);
    EXPECT_EQ(field_.text, s.shown);
    EXPECT_EQ(field_.selStart, 0);  // the entry is selected whole
    EXPECT_EQ(field_.selLength, static_cast<int>(field_.text.size()));
  }
  // Enter ends browsing; Down then starts at the oldest entry.
  model_.Enter(field_);
  EXPECT_EQ(model_.HistoryPosition(), -1);
  model_.Down(field_);
  EXPECT_EQ(field_.text, "uno");
}

TEST_F(EditModelTest, CodesWrapASelectionOrGoAtTheCaret) {
  struct Case {
    const char* name;
    TEditState before;
    char code;
    TEditState after;
  };
  // The code goes before and after the selection, and the caret lands after the closing code. For
  // "è più" with "più" selected, that is 3 bytes, the code, the 4 bytes of "più" and the second
  // code, giving 9. A caret past the end is clamped to the end.
  const Case cases[] = {
      {"bold around a selection", {"abc", 0, 3}, '\x02', {"\x02" "abc\x02", 5, 0}},
      {"inside the text", {"xabcx", 1, 3}, '\x1F', {"x\x1F" "abc\x1F" "x", 6, 0}},
      {"no selection", {"ab", 1, 0}, '\x02', {"a\x02" "b", 2, 0}},
      {"caret past the end", {"ab", 9, 0}, '\x16', {"ab\x16", 3, 0}},
      // Positions are bytes of UTF-8; one inside a character means the
      // character it is in, so no code ever splits one.
      {"selection of accented letters", {"è più", 3, 4}, '\x02', {"è \x02più\x02", 9, 0}},
      {"selected emoji", {"a😀b", 1, 4}, '\x1F', {"a\x1F😀\x1F" "b", 7, 0}},
      {"selection starting inside a character", {"aèb", 2, 1}, '\x02', {"a\x02è\x02" "b", 5, 0}},
      {"selection ending inside a character", {"aèb", 0, 2}, '\x02', {"\x02" "aè\x02" "b", 5, 0}},
      {"caret inside an emoji", {"a😀", 3, 0}, '\x02', {"a\x02😀", 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TEditState field = c.before;
    TIRCEditModel::WrapWithCode(field, c.code);
    EXPECT_EQ(field, c.after);
  }
}

TEST_F(EditModelTest, InsertTextCollapsesTheSelectionToItsStart) {
  TEditState field{"abc", 1, 2};
  // The selected "bc" is kept: the text goes in at the selection start and the caret lands after
  // it, at 1 + 4 = 5.
  TIRCEditModel::InsertText(field, "\x03" "4,1");
  EXPECT_EQ(field, (TEditState{"a\x03" "4,1bc", 5, 0}));
}

TEST_F(EditModelTest, InsertTextNeverSplitsACharacter) {
  struct Case {
    const char* name;
    TEditState before;
    const char* text;
    TEditState after;
  };
  // "città" is 6 bytes with "à" at 4 and 5. A caret at 5 falls back to 4, so "ш" goes before "à"
  // and the caret ends at 4 + 2 = 6.
  const Case cases[] = {
      {"after an accented letter", {"città", 6, 0}, "!", {"città!", 7, 0}},
      {"caret inside the à", {"città", 5, 0}, "ш", {"cittшà", 6, 0}},
      {"caret inside an emoji", {"😀x", 2, 0}, "é", {"é😀x", 2, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    TEditState field = c.before;
    TIRCEditModel::InsertText(field, c.text);
    EXPECT_EQ(field, c.after);
    EXPECT_TRUE(utf8::IsValid(field.text));
  }
}

// A paste never sends by itself: one line goes into the field (also when
// it ends with the line end a copied conversation line has), several are
// handed over to be asked about.
TEST_F(EditModelTest, APasteFillsTheFieldOrHandsSeveralLinesOver) {
  struct Case {
    const char* clipboard;
    const char* insert;
    std::vector<std::string> lines;
  };
  // Blank lines are dropped wherever they are before the lines are counted. One line left goes to
  // insert without its line end; two or more go to lines with insert empty.
  const Case cases[] = {
      {"solo testo", "solo testo", {}},
      {"[12:00] <bob> ciao a tutti\n", "[12:00] <bob> ciao a tutti", {}},
      {"riga copiata\r\n", "riga copiata", {}},
      {"\r\n\nsola\n\n", "sola", {}},
      {"a\r\nb", "", {"a", "b"}},
      {"uno\r\ndue\r\ntre\r\n", "", {"uno", "due", "tre"}},
      {"a\n\nb\n", "", {"a", "b"}},
      {"", "", {}},
      {"\n\r\n", "", {}},
  };
  model_.StoricActive = true;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.clipboard);
    const TIRCEditModel::TPaste paste = TIRCEditModel::SplitPaste(c.clipboard);
    EXPECT_EQ(paste.insert, c.insert);
    EXPECT_EQ(paste.lines, c.lines);
  }
  // SplitPaste only sorts the clipboard, so nothing is sent or remembered although StoricActive is
  // on.
  EXPECT_TRUE(confirmed_.empty());
  EXPECT_TRUE(model_.History().empty());
}

}  // namespace
