/*
 * Checks the IRC formatting parser against one shared table of cases. Each case gives a raw line,
 * the plain text left once codes are gone, and the attributes expected, with positions counted
 * from 1 in bytes of the plain text. The same table drives ParseFormatting, StripFormatting and a
 * byte walk over FormattingCodeLength, so all three must agree on where every code ends. Further
 * tests check the bits of colour kinds and the fixed palette lookup.
 */
#include "text/formatting.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace {

// One row of the table; attributes lists, in order, every attribute the parser must report for
// input.
struct GrammarCase {
  const char* name;
  std::string input;
  std::string plain;
  TAttributeList attributes;
};

// Kinds that are not colours leave colors at 0, which is what the parser is expected to store for
// them.
TIRCAttribute At(int position, std::uint8_t kind, std::uint8_t colors = 0) {
  return TIRCAttribute{position, kind, colors};
}

// Packs a pair as the parser does, with text in the low four bits and background times 16 above,
// so Pair(12, 15) is 12 + 240 = 252.
std::uint8_t Pair(int text, int background) { return static_cast<std::uint8_t>(text + 16 * background); }

// Built on first call and shared by both table tests. In the case of a code followed by "16", only
// 0 to 5 may follow a 1, so colour 1 is set and "6" stays as text at position 1.
const std::vector<GrammarCase>& Cases() {
  static const std::vector<GrammarCase> cases = {
      {"text and background", "\x03" "12,15Hi", "Hi", {At(1, akTextAndBackground, Pair(12, 15))}},
      {"first digit other than 1 ends the number", "\x03" "04", "4", {At(1, akTextColor, 0)}},
      {"1 takes only 0 to 5 after it", "\x03" "16", "6", {At(1, akTextColor, 1)}},
      {"two digits above 15 are not a colour", "\x03" "99", "9", {At(1, akTextColor, 9)}},
      {"comma consumed without background", "\x03" "4,x", "x", {At(1, akTextColor, 4)}},
      {"background 1 then a digit above 5", "\x03" "4,16", "6", {At(1, akTextAndBackground, Pair(4, 1))}},
      {"two-digit background", "\x03" "4,12x", "x", {At(1, akTextAndBackground, Pair(4, 12))}},
      {"single-digit background ends at once", "\x03" "15,34", "4", {At(1, akTextAndBackground, Pair(15, 3))}},
      {"lone colour code vanishes", "\x03", "", {}},
      {"colour code before a letter vanishes", "a\x03x", "ax", {}},
      {"comma right after the code is text", "\x03" ",5", ",5", {}},
      {"two colour codes in a row keep the second", "\x03" "4\x03" "5text", "text", {At(1, akTextColor, 5)}},
      {"a code without digit keeps the pending colour", "\x03" "4\x03x", "x", {At(1, akTextColor, 4)}},
      {"colour then bold at one position", "\x03" "2\x02nick", "nick", {At(1, akTextColor, 2), At(1, akBold)}},
      {"bold ends a background not yet given", "\x03" "12,\x02x", "x", {At(1, akTextColor, 12), At(1, akBold)}},
      {"codes at the end sit at length + 1", "ab\x02\x03" "4", "ab", {At(3, akBold), At(3, akTextColor, 4)}},
      {"underline, reverse and plain", "a\x1F" "b\x16" "c\x0F", "abc",
       {At(2, akUnderline), At(3, akReverse), At(4, akPlain)}},
      // Positions count bytes of the plain text: "è" takes two.
      {"UTF-8 letters stay whole", "\xC3\xA8\x03" "3\xC3\xA0", "\xC3\xA8\xC3\xA0", {At(3, akTextColor, 3)}},
      {"CTCP delimiter is an ordinary byte here", "\x01x", "\x01x", {}},
      {"empty text", "", "", {}},
  };
  return cases;
}

TEST(ParseFormatting, ReadsTheColourGrammarByteForByte) {
  for (const GrammarCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    TParsedText parsed = ParseFormatting(c.input);
    EXPECT_EQ(parsed.plain, c.plain);
    EXPECT_EQ(parsed.attributes, c.attributes);
    EXPECT_EQ(StripFormatting(c.input), c.plain);
  }
}

// Stepping over each code by its length leaves exactly the parser's plain
// text: the spelling of the input line places words by these lengths.
TEST(ParseFormatting, CodeLengthsStepOverWhatTheParserHides) {
  for (const GrammarCase& c : Cases()) {
    SCOPED_TRACE(c.name);
    std::string kept;
    for (std::size_t i = 0; i < c.input.size();) {
      // A nonzero length covers the whole code with its digits and comma, so the walk skips it in
      // one step; zero means an ordinary byte to keep.
      if (const std::size_t code = FormattingCodeLength(c.input, i)) i += code;
      else kept.push_back(c.input[i++]);
    }
    EXPECT_EQ(kept, c.plain);
  }
  // An index on ordinary text, or past the end of the string, gives 0 rather than a length.
  EXPECT_EQ(FormattingCodeLength("ab", 0), 0u);
  EXPECT_EQ(FormattingCodeLength("\x02", 5), 0u);
}

TEST(ParseFormatting, ColourKindsCarryTheirBits) {
  TIRCAttribute both = ParseFormatting("\x03" "12,15Hi").attributes.at(0);
  // Both kinds hold 3 in the low six bits; 195 is 67 plus 128, the bit that marks a background as
  // set.
  EXPECT_EQ(both.Kind, 195);
  EXPECT_EQ(both.Kind & 0x3F, 3);
  EXPECT_TRUE(both.SetsText());
  EXPECT_TRUE(both.SetsBackground());
  EXPECT_EQ(both.TextColor(), 12);
  EXPECT_EQ(both.BackgroundColor(), 15);

  TIRCAttribute text = ParseFormatting("\x03" "7x").attributes.at(0);
  EXPECT_EQ(text.Kind, 67);
  EXPECT_TRUE(text.SetsText());
  EXPECT_FALSE(text.SetsBackground());

  EXPECT_FALSE(ParseFormatting("\x02x").attributes.at(0).IsColor());
}

TEST(Palette, HoldsTheSixteenFixedColours) {
  EXPECT_EQ(PaletteColor(0), 0xFFFFFFu);
  EXPECT_EQ(PaletteColor(4), 0xFF0000u);
  EXPECT_EQ(PaletteColor(7), 0xFF8000u);
  EXPECT_EQ(PaletteColor(15), 0xC0C0C0u);
  // Out of the table: black, the colour every line starts in.
  EXPECT_EQ(PaletteColor(16), 0x000000u);
  EXPECT_EQ(PaletteColor(-1), 0x000000u);
}

}  // namespace
