// Arbitrary bytes (from the network, from users' messages and greetings)
// through the parser, the formatter, the colouring and the layout: nothing
// may crash, hang or read out of bounds, and what comes out keeps its shape.
#include <gtest/gtest.h>

#include <random>
#include <string>

#include "text/formatting.h"
#include "text/line_layout.h"
#include "text/message_categories.h"
#include "text/positional_format.h"
#include "text_test_home.h"

namespace {

bool IsCode(char c) { return c == 2 || c == 3 || c == 15 || c == 22 || c == 31; }

// Mostly the bytes that matter to the grammar and the formatter.
std::string RandomText(std::mt19937& rng) {
  static const char interesting[] = {2, 3, 15, 22, 31, ',', '0', '1', '5', '9', '%', 's', ':', ' ', 'a', '\xE8'};
  std::uniform_int_distribution<int> length(0, 40), pick(0, 3), which(0, sizeof interesting - 1), any(0, 255);
  std::string text;
  for (int i = length(rng); i > 0; --i)
    text.push_back(pick(rng) ? interesting[which(rng)] : static_cast<char>(any(rng)));
  return text;
}

class MalformedInput : public TextTestHome {};

TEST_F(MalformedInput, ParsedTextHasNoCodesAndAttributesInRange) {
  std::mt19937 rng(1234);
  TFixedFontMetrics metrics(7, 13);
  TLineLayout layout(metrics);
  for (int round = 0; round < 20000; ++round) {
    std::string text = RandomText(rng);
    int category = static_cast<int>(rng() % 35) - 1;  // -1 and 33 are outside the table
    std::string colored = ColorizeCategory(category, text);
    TParsedText parsed = ParseFormatting(colored);
    for (char c : parsed.plain) ASSERT_FALSE(IsCode(c)) << round;
    std::int32_t last = 1;
    for (const TIRCAttribute& a : parsed.attributes) {
      ASSERT_GE(a.Position, last) << round;
      ASSERT_LE(a.Position, static_cast<std::int32_t>(parsed.plain.size()) + 1) << round;
      last = a.Position;
    }
    // Colouring never changes what is read.
    ASSERT_EQ(parsed.plain, StripFormatting(text)) << round;
    layout.Arrange(parsed.plain, parsed.attributes, static_cast<int>(rng() % 120));
    ASSERT_EQ(layout.Places().size(), parsed.plain.size());
  }
}

TEST_F(MalformedInput, FormatterWithoutArgumentsOnlyFoldsDoublePercents) {
  std::mt19937 rng(99);
  for (int round = 0; round < 20000; ++round) {
    std::string pattern = RandomText(rng);
    std::string folded;
    for (std::size_t i = 0; i < pattern.size(); ++i) {
      folded.push_back(pattern[i]);
      if (pattern[i] == '%' && i + 1 < pattern.size() && pattern[i + 1] == '%') ++i;
    }
    ASSERT_EQ(FormatPositional(pattern, {}), folded) << round;
    // With arguments it must still end, whatever the pattern.
    FormatPositional(pattern, {"a", "%s", "%0:s"});
    FormatMessage(static_cast<int>(rng() % 40), {pattern, pattern});
  }
}

}  // namespace
