/*
 * Checks the positional formatter, the category table of titles and templates, the colouring of
 * lines by category and the highlight rules. FormatMessage fills a category's template through
 * FormatPositional. ColorizeCategory adds the category's colour codes, and ParseFormatting turns
 * the codes into 1-based attributes, which several tests compare. The colour and highlight
 * fixtures derive from TextTestHome, which provides home_, temp_ and the settings reached through
 * GlobalData. A colour set through SetCategoryColor is written to colfonts.ini and read back after
 * RecreateGlobalData, and each highlight case writes its settings before calling IsHighlighted.
 */
#include "text/message_categories.h"

#include <gtest/gtest.h>

#include <fstream>
#include <functional>
#include <sstream>

#include "platform/beep.h"
#include "text/formatting.h"
#include "text/highlight.h"
#include "text/positional_format.h"
#include "text_test_home.h"

namespace {

// A plain %s takes the next argument, and %N:s takes argument N counted from 0. In "%1:s %0:s %s"
// the last %s continues after the index just used and gives "b". Unknown specifiers, missing
// arguments, out-of-range or unparsable indices and a lone % stay as written. "%%" folds to one %
// and "%S" works like "%s".
TEST(PositionalFormat, FillsWhatItCanAndLeavesTheRestAsWritten) {
  struct Case {
    const char* pattern;
    std::vector<std::string> args;
    const char* expected;
  };
  const Case cases[] = {
      {"%s e %s", {"a", "b"}, "a e b"},
      {"%1:s %0:s %s", {"a", "b", "c"}, "b a b"},
      {"%0:s", {"a", "extra", "ignored"}, "a"},
      {"%s %s", {"a"}, "a %s"},
      {"%5:s", {"a", "b"}, "%5:s"},
      {"%d ok", {"a"}, "%d ok"},
      {"100%", {"a"}, "100%"},
      {"%", {}, "%"},
      {"%%s", {"a"}, "%s"},
      {"%0:", {"a"}, "%0:"},
      {"%:s", {"a"}, "%:s"},
      {"%0x", {"a"}, "%0x"},
      {"%99999999999999999999:s", {"a"}, "%99999999999999999999:s"},
      {"%S", {"a"}, "a"},
      {"ciao %s", {}, "ciao %s"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.pattern);
    EXPECT_EQ(FormatPositional(c.pattern, c.args), c.expected);
  }
}

// Indices outside the table, such as 33 and -1, give an empty title and the template "%s", so such
// a line passes through unchanged. The loop requires every category below mcCategoryCount to have
// a title and no '^' in its template.
TEST(MessageCategories, TableHasThirtyThreeTitlesAndTemplates) {
  EXPECT_EQ(CategoryTitle(mcNormal), "Testo normale");
  EXPECT_EQ(CategoryTitle(mcAction), "Action (/me)");
  EXPECT_EQ(CategoryTitle(mcPermInviteRemoved), "Annulla invito permanente sul canale");
  EXPECT_EQ(CategoryTemplate(mcHighlight), CategoryTemplate(mcMessage));
  EXPECT_EQ(CategoryTemplate(mcReply), "Risposte");
  EXPECT_EQ(CategoryTitle(33), "");
  EXPECT_EQ(CategoryTemplate(-1), "%s");
  for (int n = 0; n < mcCategoryCount; ++n) {
    EXPECT_FALSE(CategoryTitle(n).empty()) << n;
    EXPECT_EQ(CategoryTemplate(n).find('^'), std::string::npos) << n;
  }
}

TEST(MessageCategories, FormatsTemplatesWithTheirCodes) {
  struct Case {
    int category;
    std::vector<std::string> args;
    std::string expected;
  };
  // Each hex escape is split from the digits that follow it because \x keeps consuming hex digits,
  // and "\x032" would be a single character. \x03 with digits sets a colour, \x02 toggles bold and
  // \x0F resets. mcInfo has no placeholder, so its argument is dropped.
  const Case cases[] = {
      {mcMessage, {"Pippo", "ciao"}, "<\x03" "2Pippo\x0F> ciao"},
      {mcJoin, {"Pippo", "u@h", "#c"}, "***\x03" "2 Pippo\x0F (u@h) e' entrato su\x03" "2 #c"},
      {mcTopic, {"Pippo", "#c", "nuovo"}, "***\x03" "2 Pippo\x0F cambia il topic di #c in: \"\x03" "10nuovo\x0F\""},
      {mcInvite, {"Pippo", "#c"}, "\x03" "2\x02Pippo\x0F ti invita sul canale \x02#c"},
      {mcError, {"guasto"}, "\x02- ERRORE: \x0Fguasto"},
      {mcNotifyOn, {"Pippo", "IRCNet"}, "***\x03" "2 Pippo\x0F \xC3\xA8 in\x03" "5 IRCNet"},
      {mcCtcpReply, {"Pippo", "PING", ""}, "\x03" "4[\x03" "2Pippo\x0F risposta PING\x03" "4]\x0F "},
      {mcInfo, {"x"}, "Informazioni"},
      // Too few arguments: the rest of the template stays as written.
      {mcKick, {"Pippo"}, "***\x03" "2 Pippo\x0F e' stato espulso da\x03" "2 %1:s\x0F su\x03" "2 %2:s\x0F (%3:s\x0F)"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.category);
    EXPECT_EQ(FormatMessage(c.category, c.args), c.expected);
  }
}

// The invitation relies on colour and bold landing on the same position.
TEST(MessageCategories, InvitationNickIsColouredAndBold) {
  // In the template, "\x03" "2\x02" puts both codes before the nick's first character. Both
  // attributes therefore get position 1, in the order the codes are written.
  TParsedText parsed = ParseFormatting(FormatMessage(mcInvite, {"Pippo", "#c"}));
  ASSERT_GE(parsed.attributes.size(), 2u);
  EXPECT_EQ(parsed.attributes[0], (TIRCAttribute{1, akTextColor, 2}));
  EXPECT_EQ(parsed.attributes[1], (TIRCAttribute{1, akBold, 0}));
}

class CategoryColours : public TextTestHome {};

TEST_F(CategoryColours, JoinLineIsGreenAroundTheColouredNickAndChannel) {
  std::string join = FormatMessage(mcJoin, {"Pippo", "u@h", "#c"});
  std::string colored = ColorizeCategory(mcJoin, join);
  // The category colour 3 is put in front, and it is added again after each \x0F reset. That way
  // the text after the nick goes back to green instead of the default colour.
  EXPECT_EQ(colored, "\x03" "3***\x03" "2 Pippo\x0F\x03" "3 (u@h) e' entrato su\x03" "2 #c");

  TParsedText parsed = ParseFormatting(colored);
  EXPECT_EQ(parsed.plain, "*** Pippo (u@h) e' entrato su #c");
  std::size_t address = parsed.plain.find(" (u@h)") + 1;  // 1-based
  // Positions are 1-based. In "*** Pippo (u@h) e' entrato su #c" the space before the nick is byte
  // 3, so colour 2 starts at 4. " (u@h)" starts at byte 9, so the reset and the renewed colour 3
  // both land on 10.
  const TAttributeList expected = {{1, akTextColor, 3},
                                   {4, akTextColor, 2},
                                   {static_cast<std::int32_t>(address), akPlain, 0},
                                   {static_cast<std::int32_t>(address), akTextColor, 3},
                                   {static_cast<std::int32_t>(parsed.plain.find(" #c") + 1), akTextColor, 2}};
  EXPECT_EQ(parsed.attributes, expected);
}

// mcNormal and the unknown category 77 get no colour at all, and a reset inside the text stays as
// it is.
TEST_F(CategoryColours, NormalLinesAreNeverWrappedInAColour) {
  EXPECT_EQ(ColorizeCategory(mcNormal, "a\x0F" "b"), "a\x0F" "b");
  EXPECT_EQ(ColorizeCategory(77, "a"), "a");
}

TEST_F(CategoryColours, DigitAfterTheInsertedColourStaysText) {
  // Category 21 is black (1): "1" and "5" would otherwise read as colour 15.
  std::string colored = ColorizeCategory(mcReply, "5 utenti\x0F" "3 canali");
  TParsedText parsed = ParseFormatting(colored);
  EXPECT_EQ(parsed.plain, "5 utenti3 canali");
  for (const TIRCAttribute& a : parsed.attributes) {
    if (a.IsColor()) {
      EXPECT_EQ(a.TextColor(), 1);
    }
  }
  // A comma after a colour code could start a background colour. Stripping the coloured text must
  // give ",x" back.
  EXPECT_EQ(StripFormatting(ColorizeCategory(mcJoin, ",x")), ",x");
}

// The new colour for mcJoin is saved as Color2 in colfonts.ini and survives RecreateGlobalData.
// DefaultCategoryColor still reports 3. Colour 16 is refused, and the saved 9 remains.
TEST_F(CategoryColours, ColourChangesAreWrittenThroughAndUsed) {
  EXPECT_EQ(CategoryColor(mcJoin), 3);
  EXPECT_EQ(DefaultCategoryColor(mcHighlight), 7);
  SetCategoryColor(mcJoin, 9);
  EXPECT_EQ(CategoryColor(mcJoin), 9);
  EXPECT_EQ(ColorizeCategory(mcJoin, "x"), "\x03" "9x");

  std::ifstream file(home_ + "colfonts.ini");
  std::stringstream content;
  content << file.rdbuf();
  EXPECT_NE(content.str().find("Color2=9"), std::string::npos) << content.str();

  RecreateGlobalData();  // as at the next start
  EXPECT_EQ(CategoryColor(mcJoin), 9);
  EXPECT_EQ(DefaultCategoryColor(mcJoin), 3);

  SetCategoryColor(mcJoin, 16);  // not a palette colour
  EXPECT_EQ(CategoryColor(mcJoin), 9);
}

TEST_F(CategoryColours, AColourOutsideThePaletteInTheFileFallsBackToTheDefault) {
  // Color2=99 is outside the palette, so mcJoin falls back to its default 3, while Color3=12 is
  // used for mcPart. Before a text digit, the two \x02 toggles cancel each other out and keep "9"
  // from joining the colour "3". ColorizeWithColor also puts its colour back after each reset.
  temp_->WriteFile("colfonts.ini", "[Message Colors]\r\nColor2=99\r\nColor3=12\r\n");
  EXPECT_EQ(CategoryColor(mcPart), 12);
  EXPECT_EQ(ColorizeCategory(mcPart, "x"), "\x03" "12x");
  EXPECT_EQ(ColorizeCategory(mcJoin, "9 x"), "\x03" "3\x02\x02" "9 x");
  EXPECT_EQ(ColorizeWithColor(7, "a\x0F" "b"), "\x03" "7a\x0F\x03" "7b");
}

class Highlight : public TextTestHome {
 protected:
  // Writes the three settings IsHighlighted reads: whether word highlighting is on, the
  // comma-separated word list and whether a hit beeps.
  void Configure(bool active, const std::string& words, bool beep) {
    GlobalData().Write(settings::EvidenceActive, active);
    GlobalData().Write(settings::EvidenceWords, words);
    GlobalData().Write(settings::EvidenceBeep, beep);
  }
};

// The cases show the rules. When word highlighting is off, nothing matches. Case is folded so that
// { } match [ ], and an empty list item never matches. A blank stays part of its item, so " pippo"
// needs a space before the word.
TEST_F(Highlight, MatchesWordsAsWrittenInIrcCase) {
  struct Case {
    bool active;
    const char* words;
    const char* text;
    bool expected;
  };
  const Case cases[] = {
      {false, "pippo", "ciao pippo", false},
      {true, "", "ciao pippo", false},
      {true, "pluto,pippo", "ciao PIPPO!", true},
      {true, "pluto,pippo", "ciao paperino", false},
      {true, "pippo,,pluto", "nessuno", false},  // an empty item matches nothing
      {true, "x, pippo", "pippo", false},        // the blank belongs to the item
      {true, "x, pippo", "ciao pippo", true},
      {true, "[tizio]", "{TIZIO} entra", true},  // { } are the lower case of [ ]
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.words) + " / " + c.text);
    Configure(c.active, c.words, false);
    EXPECT_EQ(IsHighlighted(c.text), c.expected);
  }
}

// BeepCount counts beeps. A line hit by two words beeps once, a miss does not beep, and a hit with
// beeping off does not beep.
TEST_F(Highlight, BeepsOnAHitOnlyWhenAsked) {
  Configure(true, "pippo,ciao", true);
  int before = platform::BeepCount();
  EXPECT_TRUE(IsHighlighted("ciao pippo"));
  EXPECT_EQ(platform::BeepCount(), before + 1);  // once, though two words hit
  EXPECT_FALSE(IsHighlighted("nulla"));
  EXPECT_EQ(platform::BeepCount(), before + 1);

  Configure(true, "pippo", false);
  EXPECT_TRUE(IsHighlighted("pippo"));
  EXPECT_EQ(platform::BeepCount(), before + 1);
}

// The user's own nick highlights a line by itself, as a word, by the
// server's case rule, unless the setting is off.
TEST_F(Highlight, OwnNickAsAWord) {
  // Maps 'A' through ']' up by 32. Letters become lower case and '[' (91) becomes '{' (123), so
  // "[Bob]" and "{bob}" compare equal.
  const TCaseFold rfc1459 = [](char c) {
    const unsigned char b = static_cast<unsigned char>(c);
    return (b >= 'A' && b <= ']') ? static_cast<char>(b + 32) : c;
  };
  const struct {
    const char* nick;
    const char* text;
    bool expected;
  } cases[] = {
      {"anna", "anna: ci sei?", true},
      {"anna", "ciao ANNA!", true},
      {"anna", "annalisa arriva", false},        // part of a longer nick
      {"anna", "anna_ e anna- no", false},
      {"anna", "sono susanna", false},
      {"anna", "(anna) ci sei", true},
      {"anna", "\x02" "anna\x02" " ci sei", true},  // formatting codes around it
      {"[Bob]", "{bob}, a te", true},           // rfc1459: { is the lower case of [
      {"[Bob]", "bob ha detto", false},
      {"", "anna", false},
  };
  // Word highlighting is off here, so only the own nick can produce a hit. The nick counts only as
  // a whole word: "annalisa", "anna_", "anna-" and "susanna" do not match, while brackets and
  // formatting codes around it do.
  Configure(false, "", false);
  for (const auto& c : cases) EXPECT_EQ(IsHighlighted(c.text, c.nick, rfc1459), c.expected) << c.nick << " / " << c.text;
  // EvidenceOwnNick turned off disables the nick rule even for a line that matched before.
  GlobalData().Write(settings::EvidenceOwnNick, false);
  EXPECT_FALSE(IsHighlighted("anna: ci sei?", "anna", rfc1459));
  // Under ascii "{" and "[" are two letters.
  GlobalData().Write(settings::EvidenceOwnNick, true);
  EXPECT_FALSE(IsHighlighted("{bob}, a te", "[Bob]", nullptr));
}

}  // namespace
