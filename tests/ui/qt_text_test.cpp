#include "ui/desktop/qt_text.h"

#include <gtest/gtest.h>

#include <string>

#include "encoding/utf8.h"

namespace {

TEST(QtText, UnicodeTextComesBackAsTheSameUtf8) {
  const char* const texts[] = {
      "perché è così, città, più, però",
      "Καλημέρα κόσμε",
      "Доброе утро",
      "ciao 😀 a tutti",
      "\x02grassetto\x02 \0034,1rosso\x0F",  // the codes pass unchanged
      "",
  };
  for (const char* text : texts) {
    SCOPED_TRACE(text);
    const QString unicode = ToQString(text);
    EXPECT_EQ(unicode, QString::fromUtf8(text));
    EXPECT_EQ(FromQString(unicode), text);
  }
  // One character outside the basic plane: two UTF-16 units, four bytes.
  EXPECT_EQ(ToQString("\xF0\x9F\x98\x80").size(), 2);
}

TEST(QtText, TextThatIsNotUtf8IsReadAsTheCodePage) {
  EXPECT_EQ(ToQString("perch\xE9 \xE8 cos\xEC"), QString::fromUtf8("perché è così"));
  EXPECT_EQ(ToQString("\x80 \x85 \x93x\x94"), QString::fromUtf8("€ … “x”"));
  // One stray byte makes the whole text the code page's: the valid UTF-8 in
  // it shows as the two letters its bytes are there, never as a mark.
  EXPECT_EQ(ToQString("\xC3\xA8 \xE8"), QString::fromUtf8("Ã¨ è"));
  // No byte is ever lost or shown as the replacement character.
  std::string all;
  for (int b = 1; b < 256; ++b) all.push_back(static_cast<char>(b));
  const QString unicode = ToQString(all);
  EXPECT_EQ(unicode.size(), 255);
  EXPECT_FALSE(unicode.contains(QChar(0xFFFD)));
  EXPECT_EQ(FromQString(unicode), utf8::FromCp1252(all));
}

}  // namespace
