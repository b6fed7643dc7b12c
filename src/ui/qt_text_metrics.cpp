#include "ui/qt_text_metrics.h"

#include <QFontInfo>
#include <algorithm>

#include "text/utf8.h"

namespace {

// Kerning would make a run narrower than the sum of its characters, and the
// view places every character itself.
QFont WithoutKerning(QFont font) {
  font.setKerning(false);
  return font;
}

QFont Bold(QFont font) {
  font.setBold(true);
  return font;
}

QString OneCharacter(char32_t c) { return QString::fromUcs4(&c, 1); }

}  // namespace

TQtFontMetrics::TQtFontMetrics(const QFont& font)
    : normal_(WithoutKerning(font)),
      bold_(Bold(WithoutKerning(font))),
      normalMetrics_(normal_),
      boldMetrics_(bold_) {
  fixedPitch_ = QFontInfo(normal_).fixedPitch();
  average_[0] = normalMetrics_.averageCharWidth();
  average_[1] = boldMetrics_.averageCharWidth();
  // The cell is as high as a row of tall and deep letters.
  height_ = std::max(normalMetrics_.height(), normalMetrics_.boundingRect(QStringLiteral("WMjyKi/|\\^_,")).height());
  ascent_ = normalMetrics_.ascent();
  for (char32_t c = 0; c < 256; ++c) {
    advance_[0][c] = normalMetrics_.horizontalAdvance(OneCharacter(c));
    advance_[1][c] = boldMetrics_.horizontalAdvance(OneCharacter(c));
  }
}

int TQtFontMetrics::Advance(char32_t c, bool bold) const {
  if (c < 256) return advance_[bold][c];
  auto [it, fresh] = others_[bold].try_emplace(c, 0);
  if (fresh) it->second = (bold ? boldMetrics_ : normalMetrics_).horizontalAdvance(OneCharacter(c));
  return it->second;
}

int TQtFontMetrics::MeasureText(std::string_view text, bool bold) const {
  int width = 0;
  for (std::size_t pos = 0; pos < text.size();) width += Advance(utf8::Decode(text, pos), bold);
  return width;
}
