#include "ui/desktop/qt_text_metrics.h"

#include <QFontInfo>
#include <QFontMetrics>
#include <QHash>
#include <algorithm>

#include "encoding/utf8.h"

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
  // A fixed-pitch face advances every character by the same amount, which
  // its average (rounded to a whole pixel by the font) would not give.
  average_[0] = fixedPitch_ ? normalMetrics_.horizontalAdvance(QLatin1Char('W')) : normalMetrics_.averageCharWidth();
  average_[1] = fixedPitch_ ? boldMetrics_.horizontalAdvance(QLatin1Char('W')) : boldMetrics_.averageCharWidth();
  // Rows are whole pixels: the cell is as high as a row of tall and deep letters.
  const QFontMetrics whole(normal_);
  height_ = std::max(whole.height(), whole.boundingRect(QStringLiteral("WMjyKi/|\\^_,")).height());
  ascent_ = whole.ascent();
  // Each measure is a shaping pass of Qt's: characters are measured as they
  // first appear, so a window shows its first lines without measuring all
  // of Latin-1 (and twice, bold too) up front.
  for (auto& face : advance_) face.fill(kUnmeasured);
}

double TQtFontMetrics::Advance(char32_t c, bool bold) const {
  if (c < 256) {
    double& advance = advance_[bold][c];
    if (advance == kUnmeasured) advance = (bold ? boldMetrics_ : normalMetrics_).horizontalAdvance(OneCharacter(c));
    return advance;
  }
  auto [it, fresh] = others_[bold].try_emplace(c, 0.0);
  if (fresh) it->second = (bold ? boldMetrics_ : normalMetrics_).horizontalAdvance(OneCharacter(c));
  return it->second;
}

double TQtFontMetrics::MeasureText(std::string_view text, bool bold) const {
  double width = 0;
  for (std::size_t pos = 0; pos < text.size();) width += Advance(utf8::Decode(text, pos), bold);
  return width;
}

std::shared_ptr<const TQtFontMetrics> SharedFontMetrics(const QFont& font) {
  // Kept while some view uses them; the GUI thread is the only caller.
  static QHash<QString, std::weak_ptr<const TQtFontMetrics>> measured;
  std::weak_ptr<const TQtFontMetrics>& slot = measured[font.key()];
  std::shared_ptr<const TQtFontMetrics> metrics = slot.lock();
  if (!metrics) {
    metrics = std::make_shared<const TQtFontMetrics>(font);
    slot = metrics;
  }
  return metrics;
}
