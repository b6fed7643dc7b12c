#pragma once
// The text view's font metrics from a QFont: the normal and bold faces,
// with the advance of each of the 256 code-page characters measured once,
// so that laying out a page does not go through Qt's shaping per word.
#include <QFont>
#include <QFontMetrics>
#include <array>

#include "text/font_metrics.h"

class TQtFontMetrics : public TFontMetrics {
 public:
  explicit TQtFontMetrics(const QFont& font);

  const QFont& Font(bool bold) const { return bold ? bold_ : normal_; }
  int Ascent() const { return ascent_; }

  bool FixedPitch() const override { return fixedPitch_; }
  int AverageCharWidth(bool bold) const override { return average_[bold]; }
  int MeasureText(std::string_view text, bool bold) const override;
  int LineHeight() const override { return height_; }

 private:
  QFont normal_;
  QFont bold_;
  bool fixedPitch_;
  int average_[2];
  int height_;
  int ascent_;
  std::array<std::array<int, 256>, 2> advance_{};
};
