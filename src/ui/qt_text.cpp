#include "ui/qt_text.h"

namespace {

// 0x80-0x9F, where the code page differs from Latin-1. 0 marks the five
// bytes it leaves undefined; they are shown as the control they would be.
constexpr char16_t kHighControls[32] = {
    0x20AC, 0,      0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0,      0x017D, 0,      0,      0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0,      0x017E, 0x0178};

}  // namespace

char16_t Cp1252ToUnicode(unsigned char byte) {
  if (byte >= 0x80 && byte <= 0x9F && kHighControls[byte - 0x80] != 0) return kHighControls[byte - 0x80];
  return byte;
}

QString ToQString(std::string_view cp1252) {
  QString out;
  out.resize(static_cast<qsizetype>(cp1252.size()));
  QChar* data = out.data();
  for (std::size_t i = 0; i < cp1252.size(); ++i)
    data[i] = QChar(Cp1252ToUnicode(static_cast<unsigned char>(cp1252[i])));
  return out;
}

std::string FromQString(const QString& text) {
  std::string out;
  out.reserve(static_cast<std::size_t>(text.size()));
  for (QChar c : text) {
    const char16_t u = c.unicode();
    if (u < 0x80 || (u >= 0xA0 && u <= 0xFF)) {
      out += static_cast<char>(u);
      continue;
    }
    char mapped = '?';
    for (int i = 0; i < 32; ++i)
      if (kHighControls[i] == u && u != 0) mapped = static_cast<char>(0x80 + i);
    if (u >= 0x80 && u <= 0x9F) mapped = static_cast<char>(u);  // the undefined bytes came back as themselves
    out += mapped;
  }
  return out;
}
