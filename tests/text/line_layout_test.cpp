#include "text/line_layout.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "encoding/utf8.h"

namespace {

// Cells of 10 by 20 pixels; the indent is 20 pixels.
class LineLayoutTest : public ::testing::Test {
 protected:
  TFixedFontMetrics metrics_{10, 20};
  TLineLayout layout_{metrics_};

  // The row of every character, as a string of digits.
  std::string Rows(const std::string& text, int width, const TAttributeList& attributes = {}) {
    layout_.Arrange(text, attributes, width);
    std::string rows;
    for (const TGlyphPlace& p : layout_.Places()) rows += static_cast<char>('0' + p.row);
    return rows;
  }
};

TEST_F(LineLayoutTest, CellAndIndentComeFromTheFont) {
  EXPECT_EQ(layout_.CellWidth(), 10);
  EXPECT_EQ(layout_.CellHeight(), 20);
  EXPECT_EQ(layout_.Indent(), 20);
}

TEST_F(LineLayoutTest, ALineThatFitsIsOneRowWithTheMargins) {
  layout_.Arrange("abc", {}, 200);
  EXPECT_EQ(layout_.Rows(), 1);
  EXPECT_EQ(layout_.Height(), 21);  // one row and the top margin
  std::vector<double> xs;
  for (const TGlyphPlace& p : layout_.Places()) xs.push_back(p.x);
  EXPECT_EQ(xs, (std::vector<double>{1, 11, 21}));
}

TEST_F(LineLayoutTest, WrapsWholeWordsOntoIndentedRows) {
  // 101 pixels hold the margin and ten characters.
  EXPECT_EQ(Rows("aaaa bbbb cccc", 101), "00000000001111");
  const std::vector<TGlyphPlace>& p = layout_.Places();
  EXPECT_EQ(p[10].x, 1 + 20);  // the continuation starts after two cells
  EXPECT_EQ(layout_.Height(), 41);
}

TEST_F(LineLayoutTest, BreaksOnlyWordsWiderThanTheRow) {
  struct Case {
    const char* text;
    int width;
    const char* rows;
  };
  const Case cases[] = {
      // A word that fits a fresh row moves there whole.
      {"abcd efghij", 81, "00000111111"},
      // A word wider than a fresh row (60 px after the indent) is broken
      // where the row ends, and again on the next ones.
      {"ab cdefghijklmn", 81, "000000001111112"},
      // Words of up to two characters (space included) go character by character.
      {"abcdef x y z", 61, "000000111122"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    EXPECT_EQ(Rows(c.text, c.width), c.rows);
  }
}

TEST_F(LineLayoutTest, BoldChangesTheWidthFromItsCharacterOn) {
  TFixedFontMetrics wideBold(10, 20, 15);
  TLineLayout layout(wideBold);
  // "ab" normal, bold from "c", plain from "e".
  TAttributeList attributes = {{3, akBold, 0}, {5, akPlain, 0}};
  layout.Arrange("abcdef", attributes, 500);
  std::vector<double> xs, widths;
  for (const TGlyphPlace& p : layout.Places()) {
    xs.push_back(p.x);
    widths.push_back(p.width);
  }
  EXPECT_EQ(widths, (std::vector<double>{10, 10, 15, 15, 10, 10}));
  EXPECT_EQ(xs, (std::vector<double>{1, 11, 21, 36, 51, 61}));
}

// Characters of several bytes: one cell each (two for wide ones), the
// further bytes of a character always with its first one, whatever the wrap.
TEST_F(LineLayoutTest, CharactersOfSeveralBytesStayWholeInTheirCells) {
  struct Case {
    const char* name;
    const char* text;
    int width;
    const char* rows;   // one digit per character
    const char* cells;  // one digit per character; none: all one cell
  };
  const Case cases[] = {
      {"Greek words wrap whole", "Καλημέρα κόσμε", 101, "00000000011111", nullptr},
      {"a Cyrillic word wider than a row breaks between letters", "Доброеутро", 61, "0000001111", nullptr},
      {"emoji, four bytes and two cells each", "ab😀😀😀", 41, "00012", "11222"},
      {"wide East Asian letters", "日本語 テキスト", 101, "00001111", "22212222"},
      {"words of two characters counted in characters", "abcdef è é ò", 61, "000000111122", nullptr},
      {"fits on one row", "città più", 200, "000000000", nullptr},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string text = c.text;
    layout_.Arrange(text, {}, c.width);
    const std::vector<TGlyphPlace>& p = layout_.Places();
    ASSERT_EQ(p.size(), text.size());
    std::string rows;
    for (std::size_t i = 0, n = 0; i < text.size(); ++n) {
      const std::size_t next = utf8::Next(text, i);
      rows += static_cast<char>('0' + p[i].row);
      EXPECT_EQ(p[i].width, 10 * (c.cells ? c.cells[n] - '0' : 1)) << "at byte " << i;
      for (std::size_t k = i + 1; k < next; ++k) {
        EXPECT_EQ(p[k].row, p[i].row) << "at byte " << k;
        EXPECT_EQ(p[k].x, p[i].x) << "at byte " << k;
        EXPECT_EQ(p[k].width, 0) << "at byte " << k;
      }
      i = next;
    }
    EXPECT_EQ(rows, c.rows);
  }
}

// A proportional font: every character one width, measured only in whole
// characters (a split one is recorded).
class CountingMetrics : public TFontMetrics {
 public:
  bool FixedPitch() const override { return false; }
  double AverageCharWidth(bool) const override { return 10; }
  double MeasureText(std::string_view text, bool bold) const override {
    if (!utf8::IsValid(text)) split.emplace_back(text);
    return static_cast<double>(utf8::CharCount(text)) * (bold ? 12 : 10);
  }
  int LineHeight() const override { return 20; }
  mutable std::vector<std::string> split;
};

TEST_F(LineLayoutTest, AProportionalFontMeasuresWholeCharactersInBoldRunsToo) {
  CountingMetrics metrics;
  TLineLayout layout(metrics);
  // Bold from the "γ", plain again at the "ж": runs of both faces meet
  // inside the word that is measured.
  const std::string text = "αβ\x02" "γδ😀\x0F" "жз ёи";
  TParsedText parsed = ParseFormatting(text);
  layout.Arrange(parsed.plain, parsed.attributes, 60);
  EXPECT_TRUE(metrics.split.empty()) << metrics.split.front();
  std::vector<double> widths;
  for (std::size_t i = 0; i < parsed.plain.size(); i = utf8::Next(parsed.plain, i))
    widths.push_back(layout.Places()[i].width);
  EXPECT_EQ(widths, (std::vector<double>{10, 10, 12, 12, 12, 10, 10, 10, 10, 10}));
}

TEST_F(LineLayoutTest, NarrowPaneStillPlacesEveryCharacter) {
  EXPECT_EQ(Rows("abc", 5), "012");
  EXPECT_EQ(Rows("", 100), "");
  EXPECT_EQ(layout_.Height(), 21);
}

}  // namespace
