#include "ui/qt_text_metrics.h"

#include <QFontInfo>
#include <algorithm>

#include "ui/qt_text.h"

namespace {

// Kerning would make a run narrower than the sum of its characters, and the
// view places every character itself.
QFont WithoutKerning(QFont font) {
  font.setKerning(false);
  return font;
}

}  // namespace

TQtFontMetrics::TQtFontMetrics(const QFont& font)
    : normal_(WithoutKerning(font)), bold_(WithoutKerning(font)) {
  bold_.setBold(true);
  fixedPitch_ = QFontInfo(normal_).fixedPitch();
  QFontMetrics normal(normal_), bold(bold_);
  average_[0] = normal.averageCharWidth();
  average_[1] = bold.averageCharWidth();
  // The cell is as high as a row of tall and deep letters.
  height_ = std::max(normal.height(), normal.boundingRect(QStringLiteral("WMjyKi/|\\^_,")).height());
  ascent_ = normal.ascent();
  for (int b = 0; b < 256; ++b) {
    QChar c(Cp1252ToUnicode(static_cast<unsigned char>(b)));
    advance_[0][b] = normal.horizontalAdvance(c);
    advance_[1][b] = bold.horizontalAdvance(c);
  }
}

int TQtFontMetrics::MeasureText(std::string_view text, bool bold) const {
  int width = 0;
  for (char c : text) width += advance_[bold][static_cast<unsigned char>(c)];
  return width;
}
