#include "text/irc_view.h"

#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <vector>

#include "encoding/utf8.h"
#include "platform/beep.h"
#include "platform/clock.h"
#include "text/line_layout.h"
#include "text/message_categories.h"
#include "text/time_texts.h"
#include "text_test_home.h"

namespace {

// A view with cells of 10 by 20 pixels; each one-row line is 21 pixels high.
class IRCViewTest : public TextTestHome {
 protected:
  void SetUp() override {
    TextTestHome::SetUp();
    view_.SetMetrics(&metrics_);
    view_.SetPaneSize(200, 100);
    view_.OnChanged = [this] { ++changes_; };
  }
  void TearDown() override {
    TIRCView::SetShowTimeStamps(false);
    TIRCView::SetMaxLines(TIRCView::kDefaultMaxNum);
    platform::ClearFakeClock();
    TextTestHome::TearDown();
  }
  void AddNumbered(int count) {
    for (int i = 1; i <= count; ++i) view_.AddLine(mcNormal, "riga " + std::to_string(i));
  }
  // The text of the line drawn at the bottom of the pane.
  std::string BottomText() {
    TViewPage page = view_.Layout();
    return page.lines.empty() ? "" : view_.Line(page.lines.front().index).Text();
  }

  TFixedFontMetrics metrics_{10, 20};
  TIRCView view_;
  int changes_ = 0;
};

TEST_F(IRCViewTest, KeepsAtMostMaxNumLinesNewestFirst) {
  EXPECT_EQ(view_.Position(), -1);
  EXPECT_EQ(view_.MaxNum(), 5000);
  TIRCView::SetMaxLines(1000);
  AddNumbered(1001);
  EXPECT_EQ(view_.Count(), 1000);
  EXPECT_EQ(view_.MaxNum(), 1000);
  EXPECT_EQ(view_.Line(0).Text(), "riga 1001");
  EXPECT_EQ(view_.Line(999).Text(), "riga 2");
  EXPECT_EQ(view_.Position(), 0);
  TIRCView::SetMaxLines(TIRCView::kDefaultMaxNum);
}

TEST_F(IRCViewTest, TheLinesKeptFollowTheSettingWithinItsBounds) {
  struct Case {
    int chosen;
    int kept;
  };
  const Case cases[] = {{100, 100}, {250, 250}, {0, 100}, {-5, 100}, {999999999, 1000000}};
  for (const Case& c : cases) {
    TIRCView::SetMaxLines(c.chosen);
    EXPECT_EQ(TIRCView::MaxLines(), c.kept) << c.chosen;
  }
  // A smaller setting reaches a full view at its next line.
  TIRCView::SetMaxLines(300);
  AddNumbered(300);
  TIRCView::SetMaxLines(120);
  EXPECT_EQ(view_.Count(), 300);
  view_.AddLine(mcNormal, "nuova");
  EXPECT_EQ(view_.Count(), 120);
  EXPECT_EQ(view_.Line(119).Text(), "riga 182");
  TIRCView::SetMaxLines(TIRCView::kDefaultMaxNum);
}

// Lines of 19 cells at most, so that each stays on one row: the bottom
// line's row runs from y 80 to 100, its character i from x 1 + 10 i.
TEST_F(IRCViewTest, TheLinkUnderTheMouseIsUnderlinedAndNamed) {
  view_.AddLine(mcNormal, "su #roma ora");
  EXPECT_FALSE(view_.HoverAt(15, 85));
  EXPECT_EQ(view_.LinkAt(15, 85), std::nullopt);
  view_.Layout();
  ASSERT_TRUE(view_.HoverAt(35, 85));
  auto underlined = [&](int lineIndex) {
    std::string text;
    for (const TPaintedLine& line : view_.Layout().lines)
      if (line.index == lineIndex)
        for (const TTextRun& run : line.runs)
          if (run.underline) text += run.text;
    return text;
  };
  EXPECT_EQ(underlined(0), "#roma");
  ASSERT_TRUE(view_.LinkAt(75, 85));
  EXPECT_EQ(view_.LinkAt(75, 85)->target, "#roma");
  EXPECT_EQ(view_.LinkAt(75, 85)->kind, TLinkKind::Channel);
  EXPECT_EQ(view_.LinkAt(85, 85), std::nullopt);  // the space after it

  // A new line moves the link's line up; the underline goes with it.
  view_.AddLine(mcNormal, "http://a.it fine");
  EXPECT_EQ(underlined(1), "#roma");
  EXPECT_EQ(underlined(0), "");
  ASSERT_TRUE(view_.HoverAt(5, 85));
  EXPECT_EQ(underlined(0), "http://a.it");
  EXPECT_EQ(underlined(1), "");
  view_.EndHover();
  EXPECT_EQ(underlined(0), "");

  // Time stamps move the text right; the link is still found under it.
  TIRCView::SetShowTimeStamps(true);
  view_.Layout();
  EXPECT_EQ(view_.LinkAt(5, 85), std::nullopt);
  ASSERT_TRUE(view_.LinkAt(85, 85));
  EXPECT_EQ(view_.LinkAt(85, 85)->target, "http://a.it");
}

TEST_F(IRCViewTest, SearchFindsMarksAndGoesRoundTheEnds) {
  for (const char* line : {"alfa Roma", "beta", "gamma roma roma", "delta città", "epsilon"})
    view_.AddLine(mcNormal, line);
  // Indexes from the newest: epsilon 0, delta 1, gamma 2, beta 3, alfa 4.
  struct Step {
    const char* text;
    bool matchCase;
    bool older;
    TSearchResult result;
    int line;
    std::size_t at;
  };
  const Step steps[] = {
      {"roma", false, true, TSearchResult::Found, 2, 11},  // from the bottom upwards: the last on the line
      {"roma", false, true, TSearchResult::Found, 2, 6},
      {"roma", false, true, TSearchResult::Found, 4, 5},
      {"roma", false, true, TSearchResult::FoundAfterWrap, 2, 11},
      {"roma", false, false, TSearchResult::FoundAfterWrap, 4, 5},
      {"roma", false, false, TSearchResult::Found, 2, 6},
      {"CITTÀ", false, false, TSearchResult::Found, 1, 6},  // downwards from the bottom of the pane
      {"zeta", false, true, TSearchResult::NotFound, -1, 0},
      {"Roma", true, true, TSearchResult::Found, 4, 5},
      {"Roma", true, true, TSearchResult::FoundAfterWrap, 4, 5},  // the only one
      {"ROMA", true, true, TSearchResult::NotFound, -1, 0},
      {"", false, true, TSearchResult::NotFound, -1, 0},
  };
  std::string last;
  for (const Step& step : steps) {
    SCOPED_TRACE(std::string(step.text) + (step.older ? " older" : " newer"));
    // A new text starts afresh, as the search bar does when it is edited.
    if (last != step.text) view_.EndSearch();
    last = step.text;
    EXPECT_EQ(view_.Find(step.text, step.matchCase, step.older), step.result);
    EXPECT_EQ(view_.FoundLine(), step.line);
    if (step.line >= 0) {
      EXPECT_EQ(view_.FoundRange().first, step.at);
    }
  }
}

// The search in slices finds what the whole search finds, looks at no more
// lines a slice than it is given, and keeps its place while new lines
// arrive between slices.
TEST_F(IRCViewTest, ASearchInSlicesFindsWhatTheWholeSearchFinds) {
  TIRCView::SetMaxLines(20000);
  view_.AddLine(mcNormal, "un ago nel pagliaio");
  AddNumbered(9999);
  view_.StartFind("AGO", false, true);
  int slices = 0;
  TSearchResult result;
  while ((result = view_.FindMore(1000)) == TSearchResult::Searching) {
    ++slices;
    view_.AddLine(mcNormal, "una riga nuova");
  }
  EXPECT_EQ(result, TSearchResult::Found);
  EXPECT_EQ(slices, 9);
  EXPECT_EQ(view_.Line(view_.FoundLine()).PlainText(), "un ago nel pagliaio");
  EXPECT_FALSE(view_.Searching());

  // Nothing to find: every line once, then the end of it.
  view_.EndSearch();
  view_.StartFind("zeta", false, true);
  slices = 0;
  while ((result = view_.FindMore(4000)) == TSearchResult::Searching) ++slices;
  EXPECT_EQ(result, TSearchResult::NotFound);
  EXPECT_EQ(slices, (view_.Count() + 1) / 4000);
  // A search ended, or a view cleared, has nothing more to look at.
  view_.StartFind("zeta", false, true);
  view_.Clear();
  EXPECT_EQ(view_.FindMore(10), TSearchResult::NotFound);
  TIRCView::SetMaxLines(TIRCView::kDefaultMaxNum);
}

TEST_F(IRCViewTest, WhatTheSearchFindsIsMarkedAndScrolledTo) {
  view_.AddLine(mcNormal, "un ago nel pagliaio");
  AddNumbered(20);
  view_.Layout();
  ASSERT_EQ(view_.Find("AGO", false, true), TSearchResult::Found);
  EXPECT_EQ(view_.Position(), 20);
  TViewPage page = view_.Layout();
  ASSERT_FALSE(page.lines.empty());
  EXPECT_EQ(page.lines.front().index, 20);
  std::string marked;
  for (const TTextRun& run : page.lines.front().runs)
    if (run.found) marked += run.text;
  EXPECT_EQ(marked, "ago");
  view_.EndSearch();
  page = view_.Layout();
  ASSERT_FALSE(page.lines.empty());
  for (const TTextRun& run : page.lines.front().runs) EXPECT_FALSE(run.found);
}

TEST_F(IRCViewTest, StoredLineKeepsCategoryTimeAndColouredForms) {
  platform::SetFakeClock(1073052187, 5000);
  const TIRCString& line = view_.AddLine(mcJoin, FormatMessage(mcJoin, {"Pippo", "u@h", "#c"}));
  EXPECT_EQ(line.Created(), 1073052187);
  EXPECT_EQ(line.Category(), mcJoin);
  EXPECT_EQ(line.ColoredText(), ColorizeCategory(mcJoin, line.Text()));
  EXPECT_EQ(line.PlainText(), "*** Pippo (u@h) e' entrato su #c");
  EXPECT_EQ(line.Attributes().front(), (TIRCAttribute{1, akTextColor, 3}));
  EXPECT_EQ(&line, &view_.Line(0));
}

TEST_F(IRCViewTest, FollowsTheNewestLineWithoutBeeping) {
  int beeps = platform::BeepCount();
  AddNumbered(3);
  EXPECT_EQ(view_.Position(), 0);
  EXPECT_EQ(platform::BeepCount(), beeps);
  EXPECT_EQ(BottomText(), "riga 3");
  EXPECT_GT(changes_, 0);
}

TEST_F(IRCViewTest, ScrolledBackKeepsTheSameLinesOnScreenAndBeeps) {
  AddNumbered(10);
  view_.ScrollTo(3);
  ASSERT_EQ(BottomText(), "riga 7");
  int beeps = platform::BeepCount();
  view_.AddLine(mcNormal, "nuova");
  EXPECT_EQ(view_.Position(), 4);
  EXPECT_EQ(BottomText(), "riga 7");
  EXPECT_EQ(platform::BeepCount(), beeps + 1);
  EXPECT_EQ(view_.ScrollBar().thumb, 11 - 4 - 1);
}

TEST_F(IRCViewTest, SelectingAlsoHoldsTheLinesInPlace) {
  AddNumbered(3);
  view_.MouseDown(5, 5);
  view_.AddLine(mcNormal, "nuova");
  EXPECT_EQ(view_.Position(), 1);
}

TEST_F(IRCViewTest, ScrolledToTheOldestLineStaysWithinTheLines) {
  TIRCView::SetMaxLines(1000);
  AddNumbered(1000);
  view_.ScrollTo(5000);
  EXPECT_EQ(view_.Position(), 999);
  view_.AddLine(mcNormal, "nuova");
  EXPECT_EQ(view_.Position(), 999);
  EXPECT_EQ(BottomText(), "riga 2");
}

TEST_F(IRCViewTest, ScrollBarMapsToPositions) {
  AddNumbered(20);
  TScrollBarState bar = view_.ScrollBar();
  EXPECT_EQ(bar.min, 0);
  EXPECT_EQ(bar.max, 19);
  EXPECT_EQ(bar.page, 1);
  EXPECT_EQ(bar.thumb, 19);  // at the bottom: the newest line is shown

  struct Step {
    TScrollCode code;
    int thumb;
    int position;
  };
  const Step steps[] = {
      {TScrollCode::LineUp, 0, 1},    {TScrollCode::PageUp, 0, 5},     {TScrollCode::LineDown, 0, 4},
      {TScrollCode::PageDown, 0, 0},  {TScrollCode::LineDown, 0, 0},   {TScrollCode::ThumbTrack, 0, 19},
      {TScrollCode::ThumbTrack, 15, 4}, {TScrollCode::Other, 3, 4},    {TScrollCode::PageUp, 0, 8},
  };
  for (const Step& s : steps) {
    view_.Scroll(s.code, s.thumb);
    EXPECT_EQ(view_.Position(), s.position);
    EXPECT_EQ(view_.ScrollBar().thumb, 20 - s.position - 1);
  }
  view_.PageUp();
  EXPECT_EQ(view_.Position(), 13);
  view_.PageDown();
  view_.PageDown();
  view_.PageDown();
  EXPECT_EQ(view_.Position(), 0);

  int before = changes_;
  view_.ScrollTo(0);  // no change, no repaint
  EXPECT_EQ(changes_, before);
}

TEST_F(IRCViewTest, PaintsBottomUpUntilThePaneIsFull) {
  view_.SetPaneSize(200, 50);
  AddNumbered(5);
  TViewPage page = view_.Layout();
  ASSERT_EQ(page.lines.size(), 3u);
  EXPECT_EQ(page.lines[0].index, 0);
  EXPECT_EQ(page.lines[0].top, 29);
  EXPECT_EQ(page.lines[1].top, 8);
  EXPECT_EQ(page.lines[2].top, -13);
  // The text starts after the one-pixel margins.
  EXPECT_EQ(page.lines[0].runs.front().x, 1);
  EXPECT_EQ(page.lines[0].runs.front().y, 30);

  view_.Clear();
  EXPECT_EQ(view_.Count(), 0);
  EXPECT_TRUE(view_.Layout().lines.empty());
}

TEST_F(IRCViewTest, RunsCarryTheColoursOfTheAttributes) {
  view_.SetBackground(0x123456);
  view_.AddLine(mcNormal, "a\x16" "b\x0F" "c\x03" "4,8d\x02" "e\x1F" "f");
  TViewPage page = view_.Layout();
  ASSERT_EQ(page.lines.size(), 1u);
  const std::vector<TTextRun>& runs = page.lines[0].runs;
  ASSERT_EQ(runs.size(), 6u);
  struct Expect {
    const char* text;
    std::uint32_t color, background;
    bool bold, underline;
  };
  const Expect expected[] = {
      {"a", 0x000000, 0x123456, false, false},  // black on the view's colour
      {"b", 0x123456, 0x000000, false, false},  // reversed
      {"c", 0x000000, 0x123456, false, false},  // plain returns to the start
      {"d", 0xFF0000, 0xFFFF00, false, false},
      {"e", 0xFF0000, 0xFFFF00, true, false},
      {"f", 0xFF0000, 0xFFFF00, true, true},
  };
  for (std::size_t i = 0; i < runs.size(); ++i) {
    SCOPED_TRACE(i);
    EXPECT_EQ(runs[i].text, expected[i].text);
    EXPECT_EQ(runs[i].color, expected[i].color);
    EXPECT_EQ(runs[i].background, expected[i].background);
    EXPECT_EQ(runs[i].bold, expected[i].bold);
    EXPECT_EQ(runs[i].underline, expected[i].underline);
  }
}

TEST_F(IRCViewTest, AWrapTakesTheBackgroundInForceToTheEdgeAndIntoTheIndent) {
  view_.SetPaneSize(105, 100);
  view_.AddLine(mcNormal, "\x03" "1,4aaaa bbbb cccc");
  TViewPage page = view_.Layout();
  ASSERT_EQ(page.lines.size(), 1u);
  const TPaintedLine& line = page.lines[0];
  EXPECT_EQ(line.height, 41);
  ASSERT_EQ(line.fills.size(), 2u);
  int secondRow = line.top + 1 + 20;
  EXPECT_EQ(line.fills[0].x, 101);
  EXPECT_EQ(line.fills[0].width, 4);
  EXPECT_EQ(line.fills[0].color, 0xFF0000u);
  EXPECT_EQ(line.fills[1].x, 1);
  EXPECT_EQ(line.fills[1].y, secondRow);
  EXPECT_EQ(line.fills[1].width, 20);
  EXPECT_EQ(line.runs.back().x, 21);
  EXPECT_EQ(line.runs.back().y, secondRow);
}

TEST_F(IRCViewTest, TimeStampGoesInFrontWithoutShiftingColours) {
  platform::SetFakeClock(1073052187, 1);
  TIRCView::SetShowTimeStamps(true);
  view_.AddLine(mcNormal, "\x03" "4rosso");
  TViewPage page = view_.Layout();
  ASSERT_EQ(page.lines.size(), 1u);
  const std::vector<TTextRun>& runs = page.lines[0].runs;
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].text, "[" + TimeStampText(1073052187) + "] ");
  EXPECT_EQ(runs[0].color, 0x000000u);
  EXPECT_EQ(runs[1].text, "rosso");
  EXPECT_EQ(runs[1].color, 0xFF0000u);

  TIRCView::SetShowTimeStamps(false);
  EXPECT_EQ(view_.Layout().lines[0].runs[0].text, "rosso");
}

TEST_F(IRCViewTest, RunsHoldWholeCharactersAcrossAWrap) {
  // Eight emoji of four bytes and two cells in a 121-pixel pane: six on the
  // first row, two on the indented second one.
  view_.SetPaneSize(121, 100);
  std::string emoji;
  for (int i = 0; i < 8; ++i) emoji += "😀";
  view_.AddLine(mcNormal, "\x03" "4" + emoji);
  view_.AddLine(mcNormal, "Доброе утро");
  TViewPage page = view_.Layout();
  ASSERT_EQ(page.lines.size(), 2u);
  const char* const plain[] = {"Доброе утро", nullptr};
  const int cell[] = {10, 20};
  for (std::size_t l = 0; l < 2; ++l) {
    SCOPED_TRACE(l);
    std::string joined;
    for (const TTextRun& run : page.lines[l].runs) {
      EXPECT_TRUE(utf8::IsValid(run.text)) << run.text;
      EXPECT_EQ(run.width, cell[l] * static_cast<int>(utf8::CharCount(run.text)));
      joined += run.text;
    }
    EXPECT_EQ(joined, plain[l] ? std::string(plain[l]) : emoji);
  }
  const std::vector<TTextRun>& runs = page.lines[1].runs;
  ASSERT_EQ(runs.size(), 2u);
  EXPECT_EQ(runs[0].text, emoji.substr(0, 6 * 4));
  EXPECT_EQ(runs[1].x, 21);
  EXPECT_EQ(runs[1].text, emoji.substr(0, 2 * 4));
}

TEST_F(IRCViewTest, ALineThatIsNotUtf8IsShownAsTheCodePage) {
  const TIRCString& line = view_.AddLine(mcNormal, "perch\xE9 s\xEC");
  EXPECT_EQ(line.Text(), "perch\xE9 s\xEC");  // kept as handed in
  EXPECT_EQ(line.PlainText(), "perché sì");
  TViewPage page = view_.Layout();
  ASSERT_EQ(page.lines.size(), 1u);
  ASSERT_EQ(page.lines[0].runs.size(), 1u);
  EXPECT_EQ(page.lines[0].runs[0].text, "perché sì");
  EXPECT_EQ(page.lines[0].runs[0].width, 90);
}

TEST_F(IRCViewTest, SelectionCopiesWholeCharacters) {
  // One row, from y 80 to 100; the emoji takes two cells, from x 91 to 111.
  view_.AddLine(mcNormal, "Καλημέρα 😀 мир");
  struct Case {
    const char* name;
    int x0, x1;
    const char* copied;
  };
  const Case cases[] = {
      {"Greek up to the emoji", 15, 95, "αλημέρα 😀\r\n"},
      {"the emoji alone", 93, 99, "😀\r\n"},
      {"into the Cyrillic", 112, 125, " м\r\n"},
      {"from the middle of a letter to the end", 16, 199, "αλημέρα 😀 мир\r\n"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    view_.MouseDown(c.x0, 85);
    view_.MouseMove(c.x1, 90);
    view_.Layout();
    EXPECT_EQ(view_.MouseUp(), c.copied);
  }
}

// Two lines: "uno due" on the row from y 59 to 79, "tre quattro" from 80 to 100.
class IRCViewSelection : public IRCViewTest {
 protected:
  void SetUp() override {
    IRCViewTest::SetUp();
    view_.AddLine(mcNormal, "uno due");
    view_.AddLine(mcNormal, "tre quattro");
  }
  std::string Drag(int x0, int y0, int x1, int y1) {
    view_.MouseDown(x0, y0);
    view_.MouseMove(x1, y1);
    view_.Layout();
    return view_.MouseUp();
  }
};

TEST_F(IRCViewSelection, CopiesTheSelectedPiecesTopLineFirst) {
  EXPECT_EQ(Drag(45, 65, 25, 90), "due\r\ntre\r\n");
  EXPECT_FALSE(view_.Selecting());
}

TEST_F(IRCViewSelection, DrawsTheSelectionWithSwappedColours) {
  view_.MouseDown(45, 65);
  view_.MouseMove(25, 90);
  TViewPage page = view_.Layout();
  EXPECT_EQ(view_.SelectedText(), "due\r\ntre\r\n");
  const TTextRun& newest = page.lines[0].runs.front();
  EXPECT_EQ(newest.text, "tre");
  EXPECT_TRUE(newest.selected);
  EXPECT_FALSE(page.lines[0].runs.back().selected);
}

TEST_F(IRCViewSelection, ShortDragsUpwardDragsAndBlanksCopyNothing) {
  struct Case {
    const char* name;
    int x0, y0, x1, y1;
  };
  const Case cases[] = {
      {"click", 45, 65, 45, 65},
      {"drag under 3 pixels", 45, 65, 47, 67},
      {"drag upwards", 45, 90, 25, 65},
      {"only a blank", 32, 65, 38, 68},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(Drag(c.x0, c.y0, c.x1, c.y1), "");
  }
  // Three pixels across is a drag.
  EXPECT_EQ(Drag(41, 65, 44, 65), "d\r\n");
}

TEST_F(IRCViewSelection, ReleaseShowsTheNewestLineAgain) {
  AddNumbered(10);
  view_.ScrollTo(10);
  ASSERT_EQ(BottomText(), "tre quattro");
  EXPECT_EQ(Drag(45, 65, 25, 90), "due\r\ntre\r\n");
  EXPECT_EQ(view_.Position(), 0);
}

}  // namespace

namespace {

// Advances as real fonts have them, fractions of a pixel included; a
// proportional face gives every letter its own. MeasureText is what Qt
// advances by when it draws a run at once.
class FractionalMetrics : public TFontMetrics {
 public:
  FractionalMetrics(bool fixed, double normal, double bold) : fixed_(fixed), normal_(normal), bold_(bold) {}
  bool FixedPitch() const override { return fixed_; }
  double AverageCharWidth(bool bold) const override { return bold ? bold_ : normal_; }
  double MeasureText(std::string_view text, bool bold) const override {
    double width = 0;
    for (std::size_t pos = 0; pos < text.size();) {
      const char32_t c = utf8::Decode(text, pos);
      width += (bold ? bold_ : normal_) + (fixed_ ? 0 : static_cast<double>(c % 3) * 0.37);
    }
    return width;
  }
  int LineHeight() const override { return 17; }

 private:
  bool fixed_;
  double normal_, bold_;
};

}  // namespace

// The runs a line is drawn in sit exactly where the layout put their
// characters, each as wide as the font draws it, and every row is filled as
// far as the next word allows: no overlap, no gap, no early or late wrap.
TEST_F(IRCViewTest, RunsAbutAndRowsFillAtFractionalAdvances) {
  struct Case {
    const char* name;
    bool fixed;
    double normal, bold;
  };
  const Case cases[] = {
      {"monospace at 7.8125 px", true, 7.8125, 7.8125},
      {"monospace with a wider bold", true, 7.8125, 8.3},
      {"proportional", false, 6.1, 6.9},
  };
  // Words wholly bold or not; colours change inside words too.
  std::string text;
  for (int i = 0; i < 24; ++i) {
    if (i % 5 == 2) text += "\x02" "grassetto" + std::to_string(i) + "\x02 ";
    else if (i % 5 == 4) text += "co\x03" "4lo\x03re" + std::to_string(i) + " ";
    else text += "parola" + std::to_string(i) + " ";
  }
  const int pane = 301;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    FractionalMetrics metrics(c.fixed, c.normal, c.bold);
    TIRCView view;
    view.SetMetrics(&metrics);
    view.SetPaneSize(pane, 400);
    view.AddLine(mcNormal, text);
    TViewPage page = view.Layout();
    ASSERT_EQ(page.lines.size(), 1u);
    const TPaintedLine& line = page.lines[0];
    const double indent = TLineLayout(metrics).Indent();
    ASSERT_GE(line.height, 3 * metrics.LineHeight());

    // The rows, each the runs on it left to right.
    std::vector<std::vector<const TTextRun*>> rows;
    for (const TTextRun& run : line.runs) {
      if (rows.empty() || rows.back().front()->y != run.y) rows.emplace_back();
      rows.back().push_back(&run);
    }
    ASSERT_EQ(static_cast<int>(rows.size()), (line.height - 1) / metrics.LineHeight());
    for (std::size_t r = 0; r < rows.size(); ++r) {
      SCOPED_TRACE("row " + std::to_string(r));
      double x = r == 0 ? 1 : 1 + indent;
      std::string rowText;
      for (const TTextRun* run : rows[r]) {
        EXPECT_NEAR(run->x, x, 1e-6) << run->text;
        EXPECT_NEAR(run->width, metrics.MeasureText(run->text, run->bold), 1e-6) << run->text;
        x = run->x + run->width;
        rowText += run->text;
      }
      EXPECT_LE(x, pane + 1e-6);
      if (r + 1 < rows.size()) {
        // The word that opens the next row (its space included) did not fit.
        const TTextRun* next = rows[r + 1].front();
        std::string word;
        for (const TTextRun* run : rows[r + 1]) word += run->text;
        word = word.substr(0, word.find(' ') + 1);
        EXPECT_GT(x + metrics.MeasureText(word, next->bold), pane) << rowText << "|" << word;
      }
    }
  }
}

// A glyph a fixed-pitch font advances by other than its cells (an emoji
// from a fallback font) is drawn alone in its cells; the text on either
// side keeps its runs and its places.
TEST_F(IRCViewTest, AGlyphNarrowerThanItsCellsIsDrawnAlone) {
  class NarrowEmoji : public TFixedFontMetrics {
   public:
    NarrowEmoji() : TFixedFontMetrics(10, 20) {}
    double MeasureText(std::string_view text, bool) const override {
      return static_cast<double>(utf8::CharCount(text)) * 10;
    }
  } metrics;
  view_.SetMetrics(&metrics);
  view_.AddLine(mcNormal, "ab 😀😀 cd");
  TViewPage page = view_.Layout();
  ASSERT_EQ(page.lines.size(), 1u);
  std::vector<std::string> texts;
  std::vector<double> xs;
  for (const TTextRun& run : page.lines[0].runs) {
    texts.push_back(run.text);
    xs.push_back(run.x);
  }
  EXPECT_EQ(texts, (std::vector<std::string>{"ab ", "😀", "😀", " cd"}));
  EXPECT_EQ(xs, (std::vector<double>{1, 31, 51, 71}));
}

// A repaint of lines that have not changed takes them as they were laid out;
// whatever changes their look lays them out again.
TEST_F(IRCViewTest, LinesOfThePageAreArrangedOnceUntilTheirLookChanges) {
  AddNumbered(3);
  TViewPage page = view_.Layout();
  ASSERT_EQ(page.lines.size(), 3u);
  EXPECT_EQ(view_.ArrangedLines(), 3);
  view_.Layout();
  EXPECT_EQ(view_.ArrangedLines(), 3);

  // A new line pushes the others up: only it is new, and the kept ones
  // move with their rows.
  view_.AddLine(mcNormal, "riga 4");
  page = view_.Layout();
  EXPECT_EQ(view_.ArrangedLines(), 4);
  ASSERT_EQ(page.lines.size(), 4u);
  for (const TPaintedLine& line : page.lines) EXPECT_EQ(line.runs.front().y, line.top + 1) << line.index;
  EXPECT_EQ(page.lines[3].top, 100 - 4 * 21);

  struct Step {
    const char* name;
    std::function<void()> change;
  };
  const Step steps[] = {
      {"a narrower pane", [&] { view_.SetPaneSize(150, 100); }},
      {"another background", [&] { view_.SetBackground(0x00FF00); }},
      {"time stamps", [&] { TIRCView::SetShowTimeStamps(true); }},
      {"another font", [&] { view_.SetMetrics(&metrics_); }},
  };
  for (const Step& step : steps) {
    SCOPED_TRACE(step.name);
    const long long before = view_.ArrangedLines();
    step.change();
    page = view_.Layout();
    EXPECT_EQ(view_.ArrangedLines(), before + 4);
    EXPECT_EQ(view_.Line(page.lines.front().index).Text(), "riga 4");
  }
}
