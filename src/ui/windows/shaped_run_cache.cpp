/*
 * Looks a run up in the current generation, then in the old one, and shapes it only when both
 * miss, counting each shaping. Shaping lays the text out as one unwrapped line with Qt's layout
 * cache off, then moves the glyph positions onto the baseline.
 */
#include "ui/windows/shaped_run_cache.h"

#include <QTextLayout>
#include <QTextOption>

#include "ui/desktop/qt_text.h"

namespace {

TShapedRunCache::TShaped Shape(const std::string& text, QFont font, bool underline) {
  // Underline is applied here, while bold appears only in the key: the font passed in is used as
  // given.
  font.setUnderline(underline);
  QTextLayout layout(ToQString(text), font);
  QTextOption option;
  option.setWrapMode(QTextOption::NoWrap);
  layout.setTextOption(option);
  layout.setCacheEnabled(false);
  layout.beginLayout();
  QTextLine line = layout.createLine();
  layout.endLayout();
  TShapedRunCache::TShaped shaped;
  // If no line could be created, the run has no glyphs and a width of zero.
  if (!line.isValid()) return shaped;
  shaped.width = line.horizontalAdvance();
  shaped.glyphs = line.glyphRuns();
  // Glyph positions come relative to the line's top; the painter wants them
  // relative to the baseline, which the view puts at its own ascent.
  const QPointF up(0, -line.ascent() - line.y());
  for (QGlyphRun& run : shaped.glyphs) {
    QList<QPointF> positions = run.positions();
    for (QPointF& p : positions) p += up;
    run.setPositions(positions);
  }
  return shaped;
}

}  // namespace

const TShapedRunCache::TShaped& TShapedRunCache::Get(const std::string& text, const QFont& font, bool bold,
                                                     bool underline) {
  TKey key{text, bold, underline};
  auto it = current_.find(key);
  if (it != current_.end()) return *it;
  if (current_.size() >= capacity_) {
    // At capacity the current generation becomes the old one whole, and what the old one held is
    // dropped.
    old_ = std::move(current_);
    current_.clear();
  }
  auto old = old_.find(key);
  // A hit in the old generation is copied into the current one, so runs still being drawn survive
  // the next rollover.
  if (old != old_.end()) return *current_.insert(key, *old);
  ++shaped_;
  return *current_.insert(key, Shape(text, font, underline));
}

void TShapedRunCache::Clear() {
  current_.clear();
  old_.clear();
}
