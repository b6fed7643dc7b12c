/*
 * Checks the utf8 helpers against fixed byte strings: strict validation, conversion to and from
 * code page 1252, and walking a string one whole character at a time. Each test compares the
 * helpers' results with literal expectations, and the tests share no state, so they can run in any
 * order.
 */
#include "encoding/utf8.h"

#include <gtest/gtest.h>

TEST(Utf8, ValidityFollowsTheStrictRules) {
  struct Case {
    std::string bytes;
    bool valid;
  };
  const Case cases[] = {
      {"", true},
      {"plain ASCII line long enough for the word scan", true},
      {"perch\xC3\xA9 \xC3\xA8 gi\xC3\xA0", true},
      {"\xCE\xB1\xCE\xB2 \xD0\x96 \xF0\x9F\x98\x80", true},  // Greek, Cyrillic, an emoji
      {"perch\xE9", false},                                  // Windows-1252
      {"\xC0\xAF", false},                                   // overlong "/"
      {"\xE0\x80\xAF", false},                               // overlong, three bytes
      {"\xF0\x80\x80\xAF", false},                           // overlong, four bytes
      {"\xED\xA0\x80", false},                               // a surrogate
      {"\xF4\x90\x80\x80", false},                           // above U+10FFFF
      {"\xC3", false},                                       // cut short
      {"abcdefgh\xC3", false},                               // cut short after a word of ASCII
      {"\x80", false},                                       // a lone continuation byte
  };
  // The bytes go into the failure message, so a failing case names itself.
  for (const Case& c : cases) EXPECT_EQ(utf8::IsValid(c.bytes), c.valid) << c.bytes;
}

TEST(Utf8, Cp1252BothWays) {
  EXPECT_EQ(utf8::FromCp1252("perch\xE9 \x80 \x93x\x94 \x81"), "perch\xC3\xA9 \xE2\x82\xAC \xE2\x80\x9Cx\xE2\x80\x9D \xC2\x81");
  // A character with no code-page byte becomes a single "?", whether it takes two bytes, as the
  // Greek letter does, or four, as the emoji does.
  EXPECT_EQ(utf8::ToCp1252("perch\xC3\xA9 \xE2\x82\xAC \xCE\xB1 \xF0\x9F\x98\x80 \xC2\x81"), "perch\xE9 \x80 ? ? \x81");
  // A cut-short sequence also becomes one "?", and the text after it is kept.
  EXPECT_EQ(utf8::ToCp1252("bad \xC3 end"), "bad ? end");
  EXPECT_EQ(utf8::FromBytes("gi\xC3\xA0"), "gi\xC3\xA0");
  // Input that is not valid UTF-8 is read as code page 1252, so it comes out the same as
  // FromCp1252 would give.
  EXPECT_EQ(utf8::FromBytes("gi\xE0"), "gi\xC3\xA0");
}

TEST(Utf8, WalkingNeverSplitsACharacter) {
  const std::string text = "a\xC3\xA8\xF0\x9F\x98\x80z\xE9";  // a, è, emoji, z, a stray byte
  std::vector<std::size_t> starts;
  // Next steps over whole characters. Here "a" is at 0, "è" at 1 and takes two bytes, the emoji at
  // 3 takes four, "z" is at 7, and the stray byte at 8 is stepped over alone.
  for (std::size_t pos = 0; pos < text.size(); pos = utf8::Next(text, pos)) starts.push_back(pos);
  EXPECT_EQ(starts, (std::vector<std::size_t>{0, 1, 3, 7, 8}));
  EXPECT_EQ(utf8::CharCount(text), 5u);
  std::vector<std::size_t> back;
  // Previous walks back from the end and stops on the same starts, in reverse order.
  for (std::size_t pos = text.size(); pos > 0;) back.push_back(pos = utf8::Previous(text, pos));
  EXPECT_EQ(back, (std::vector<std::size_t>{8, 7, 3, 1, 0}));
  // Floor moves a position that falls inside a character back to that character's start: 5 lies
  // inside the emoji at 3, and 2 inside "è" at 1.
  EXPECT_EQ(utf8::Floor(text, 5), 3u);
  EXPECT_EQ(utf8::Floor(text, 2), 1u);
  std::size_t pos = 3;
  EXPECT_EQ(utf8::Decode(text, pos), U'\U0001F600');
  EXPECT_EQ(pos, 7u);
  pos = 8;
  // The stray byte decodes to the replacement character instead of failing.
  EXPECT_EQ(utf8::Decode(text, pos), U'\uFFFD');
  std::string out;
  for (char32_t c : {U'a', U'\u00E8', U'\u20AC', U'\U0001F600'}) utf8::Append(out, c);
  EXPECT_EQ(out, "a\xC3\xA8\xE2\x82\xAC\xF0\x9F\x98\x80");
}
