#include "ui/qt_text.h"

#include <gtest/gtest.h>

#include <string>

namespace {

TEST(QtText, EveryCodePageByteComesBackUnchanged) {
  std::string all;
  for (int b = 0; b < 256; ++b) all.push_back(static_cast<char>(b));
  QString unicode = ToQString(all);
  ASSERT_EQ(unicode.size(), 256);
  EXPECT_EQ(FromQString(unicode), all);
}

TEST(QtText, ItalianLettersAndTheHighRowAreTheRightCharacters) {
  EXPECT_EQ(ToQString("perch\xE9 \xE8 cos\xEC, citt\xE0, pi\xF9, per\xF2"),
            QString::fromUtf8("perché è così, città, più, però"));
  EXPECT_EQ(ToQString("\x80 \x85 \x93x\x94"), QString::fromUtf8("€ … “x”"));
  EXPECT_EQ(FromQString(QString::fromUtf8("È già l’una")), "\xC8 gi\xE0 l\x92una");
}

TEST(QtText, WhatTheCodePageCannotHoldBecomesOneQuestionMarkPerUnit) {
  // A character outside the basic plane is two UTF-16 units: two bytes, so
  // positions in the field and in the bytes stay the same.
  EXPECT_EQ(FromQString(QString::fromUtf8("a✓b😀c")), "a?b??c");
}

}  // namespace
