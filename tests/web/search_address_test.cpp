/*
 * Checks that search text is converted to Windows-1252, percent-encoded byte by byte with spaces
 * as '+', and put into a search format.
 */
#include "web/search_address.h"

#include <gtest/gtest.h>

TEST(SearchAddress, TextIsEncodedByteByByteInWindows1252) {
  struct Case {
    const char* text;
    const char* encoded;
  };
  const Case cases[] = {
      {"a b&1\xC3\xA8", "a+b%26%31%E8"},  // "a b&1è"
      {"Perch\xC3\xA9 no?", "Perch%E9+no%3F"},
      {"\xE2\x82\xAC 5", "%80+%35"},  // the euro sign is 0x80 in the code page
      {"\xE4\xB8\xAD", "%3F"},        // a character the code page lacks
      {"A-Z_z", "A%2DZ%5Fz"},
  };
  // Only letters stay unencoded: digits, '-' and '_' are encoded too.
  for (const Case& c : cases) EXPECT_EQ(EncodeSearchText(c.text), c.encoded) << c.text;
}

// Every %s takes the trimmed, encoded text; blank text or an empty format gives an empty address.
TEST(SearchAddress, TheFormatTakesTheTrimmedTextAndNothingIsOpenedForEmptyOnes) {
  EXPECT_EQ(SearchAddress("https://cerca.example.org/?q=%s&lang=it", "  gatto nero "),
            "https://cerca.example.org/?q=gatto+nero&lang=it");
  EXPECT_EQ(SearchAddress("https://e.example.org/%s/%s", "x"), "https://e.example.org/x/x");
  EXPECT_EQ(SearchAddress("https://e.example.org/?q=%s", "   "), "");
  EXPECT_EQ(SearchAddress("", "gatto"), "");
}
