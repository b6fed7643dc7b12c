/*
 * Tests filetext::Encode and Decode. Text goes out as Windows-1252 when the bytes read back whole;
 * otherwise it goes out as UTF-8 behind the byte-order mark. Marked bytes read as UTF-8, and
 * unmarked bytes read as UTF-8 when they are valid UTF-8.
 */
#include "config/file_text.h"

#include <gtest/gtest.h>

namespace {

// How each text is stored, and that it reads back as it was.
TEST(FileTextTest, EncodesInWindows1252OnlyWhenTheTextComesBackWhole) {
  const std::string mark = "\xEF\xBB\xBF";
  struct Case {
    const char* label;
    std::string text, bytes;
  };
  // U+0081 goes out as the single byte 0x81 and comes back, since 0x81 alone is no valid UTF-8.
  // "Å" and a no-break space become C5 A0, which is valid UTF-8, so that text needs the mark.
  const Case cases[] = {
      {"ASCII", "abc", "abc"},
      {"empty", "", ""},
      {"in the code page", "perch\xC3\xA9 \xE2\x82\xAC", "perch\xE9 \x80"},
      {"not in the code page", "\xCE\xA9mega", mark + "\xCE\xA9mega"},
      {"bytes that form UTF-8", "\xC3\x85\xC2\xA0", mark + "\xC3\x85\xC2\xA0"},
      {"bytes that begin with the mark", "\xC3\xAF\xC2\xBB\xC2\xBF\xC3\xA9",
       mark + "\xC3\xAF\xC2\xBB\xC2\xBF\xC3\xA9"},
      {"a byte the code page leaves undefined", "\xC2\x81", "\x81"},
      {"a text that begins with U+FEFF", "\xEF\xBB\xBFx", mark + "\xEF\xBB\xBFx"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(filetext::Encode(c.text), c.bytes);
    // The round trip is checked for every case, the marked ones included.
    EXPECT_EQ(filetext::Decode(filetext::Encode(c.text)), c.text);
  }
}

TEST(FileTextTest, DecodesMarkedBytesAsUtf8AndUnmarkedAsBefore) {
  struct Case {
    const char* label;
    std::string bytes, text;
  };
  const Case cases[] = {
      {"unmarked Windows-1252", "perch\xE9", "perch\xC3\xA9"},
      {"unmarked valid UTF-8", "perch\xC3\xA9", "perch\xC3\xA9"},
      // What older copies may have left: taken for UTF-8, as always.
      {"unmarked look-alike", "\xC5\xA0", "\xC5\xA0"},
      {"marked", "\xEF\xBB\xBF\xC5\xA0", "\xC5\xA0"},
      {"marked but broken", "\xEF\xBB\xBF" "a\xE9z", "a\xEF\xBF\xBDz"},
      {"only the mark", "\xEF\xBB\xBF", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.label);
    EXPECT_EQ(filetext::Decode(c.bytes), c.text);
  }
}

}  // namespace
