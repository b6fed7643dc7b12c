#pragma once
// The text view's font metrics from a QFont: the normal and bold faces,
// with the advance of each character measured once and kept, so that laying
// out a page does not go through Qt's shaping per word. Advances are Qt's
// fractional ones, the widths the font draws a run of text at.
#include <QFont>
#include <QFontMetricsF>
#include <array>
#include <memory>
#include <unordered_map>

#include "text/font_metrics.h"

class TQtFontMetrics : public TFontMetrics {
 public:
  explicit TQtFontMetrics(const QFont& font);

  const QFont& Font(bool bold) const { return bold ? bold_ : normal_; }
  int Ascent() const { return ascent_; }

  bool FixedPitch() const override { return fixedPitch_; }
  double AverageCharWidth(bool bold) const override { return average_[bold]; }
  // Text is UTF-8: every character is measured once, whatever its length in
  // bytes.
  double MeasureText(std::string_view text, bool bold) const override;
  int LineHeight() const override { return height_; }

  // Advance of one Unicode character in a face.
  double Advance(char32_t c, bool bold) const;

 private:
  QFont normal_;
  QFont bold_;
  QFontMetricsF normalMetrics_;
  QFontMetricsF boldMetrics_;
  bool fixedPitch_;
  double average_[2];
  int height_;
  int ascent_;
  // Latin-1 in a table, everything else in a map; each character measured
  // on first sight.
  static constexpr double kUnmeasured = -1;
  mutable std::array<std::array<double, 256>, 2> advance_{};
  mutable std::unordered_map<char32_t, double> others_[2];
};

// The metrics of a font, measured once however many views use it at a time:
// a storm of private messages opens its windows without measuring the
// conversation font again for each.
std::shared_ptr<const TQtFontMetrics> SharedFontMetrics(const QFont& font);
