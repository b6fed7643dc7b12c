#include "text/text_effects.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "encoding/utf8.h"

namespace {

// Answers the given numbers in turn and records every bound asked for.
struct Sequence {
  explicit Sequence(std::vector<int> v) : values(std::move(v)) {}
  std::vector<int> values;
  std::vector<int> bounds;
  std::size_t next = 0;
  TRandomPick Pick() {
    return [this](int bound) {
      bounds.push_back(bound);
      return values.empty() ? 0 : values[next++ % values.size()];
    };
  }
};

TEST(TextEffects, RainbowColoursEachCharacterOfTheStrippedText) {
  EXPECT_EQ(RainbowEffect("a\x02" "bc"), "\x03" "7a\x03" "3b\x03" "14c");
  // The ninth character starts the row again.
  std::string nine = RainbowEffect("abcdefghi");
  EXPECT_EQ(nine.substr(nine.size() - 3), "\x03" "7i");
  EXPECT_EQ(RainbowOnBackgroundEffect("ab"), "\x03" "12,7a\x03" "11,3b");
}

TEST(TextEffects, RainbowDigitsMayJoinTheColourNumber) {
  // Written without leading zero: "1" then "5" reads as colour 15.
  EXPECT_EQ(RainbowEffect("xxxx5"), "\x03" "7x\x03" "3x\x03" "14x\x03" "10x\x03" "15");
}

TEST(TextEffects, WordColoursStartAtARandomEntryAndChangeBeforeEachSpace) {
  Sequence start({6});
  EXPECT_EQ(WordColorsEffect("ab cd ef", start.Pick()), "\x03" "2ab\x03" "5 cd\x03" "7 ef");
  EXPECT_EQ(start.bounds, std::vector<int>{8});

  Sequence zero({0});
  EXPECT_EQ(WordColorsOnBlackEffect("a b", zero.Pick()), "\x03" "12,1a\x03" "11,1 b");
}

TEST(TextEffects, RandomCaseUsesIrcCaseMapping) {
  Sequence picks({1, 1, 0, 0, 1});
  EXPECT_EQ(RandomCaseEffect("ab[]\x02", picks.Pick()), "AB{}\x02");
  for (int bound : picks.bounds) EXPECT_EQ(bound, 2);
}

TEST(TextEffects, ReversedTextAndReversedWords) {
  EXPECT_EQ(ReversedEffect("a\x03" "4bc"), "cba");
  EXPECT_EQ(ReversedWordsEffect("ab cd"), "cd ab ");
  EXPECT_EQ(ReversedWordsEffect("ab cd "), "cd ab ");
  EXPECT_EQ(ReversedWordsEffect("uno due tre"), "tre due uno ");
  EXPECT_EQ(ReversedWordsEffect(""), "");
}

TEST(TextEffects, AccentedTextAndEmojiStayWholeCharacters) {
  EXPECT_EQ(RainbowEffect("è😀"), "\x03" "7è\x03" "3😀");
  EXPECT_EQ(RainbowOnBackgroundEffect("ñ"), "\x03" "12,7ñ");
  EXPECT_EQ(ReversedEffect("città 😀 Ελλάδα"), "αδάλλΕ 😀 àttic");
  EXPECT_EQ(ReversedWordsEffect("perché è così"), "così è perché ");
  Sequence upper({1});
  EXPECT_EQ(RandomCaseEffect("più è ÿ ж", upper.Pick()), "PIÙ È ÿ ж");  // no upper ÿ in Latin-1
  Sequence lower({0});
  EXPECT_EQ(RandomCaseEffect("PIÙ È × Ж", lower.Pick()), "più è × Ж");
  // One draw per character, however many bytes it has.
  Sequence count({0});
  RandomCaseEffect("è😀a", count.Pick());
  EXPECT_EQ(count.bounds.size(), 3u);

  // Every effect, random or not, on text of every length of character.
  const char* const texts[] = {"perché è così", "Καλημέρα", "привет мир", "ok 😀👍 sì", "\x02" "è\x03" "4,5à"};
  for (const char* text : texts) {
    for (int effect = 1; effect <= kTextEffectCount; ++effect) {
      SCOPED_TRACE(std::string(text) + " effect " + std::to_string(effect));
      Sequence picks({1, 0, 3, 1, 6});
      EXPECT_TRUE(utf8::IsValid(ApplyTextEffect(effect, text, picks.Pick())));
    }
  }
}

TEST(TextEffects, CombinedEffectsRunInOrder) {
  Sequence upper({1});
  // 8: random case, then rainbow.
  EXPECT_EQ(ApplyTextEffect(8, "ab", upper.Pick()), "\x03" "7A\x03" "3B");
  // 9: reversed, random case, rainbow on background.
  EXPECT_EQ(ApplyTextEffect(9, "ab", upper.Pick()), "\x03" "12,7B\x03" "11,3A");
}

TEST(TextEffects, EffectZeroOrUnknownPicksOneOfTheFirstSeven) {
  for (int effect : {0, 10, -1}) {
    SCOPED_TRACE(effect);
    Sequence picks({5});  // the sixth effect: reversed
    EXPECT_EQ(ApplyTextEffect(effect, "abc", picks.Pick()), "cba");
    ASSERT_FALSE(picks.bounds.empty());
    EXPECT_EQ(picks.bounds.front(), 7);
  }
  // The real source stays within its bound.
  TRandomPick pick = DefaultRandomPick();
  for (int i = 0; i < 200; ++i) {
    int n = pick(7);
    ASSERT_GE(n, 0);
    ASSERT_LT(n, 7);
  }
}

}  // namespace
