#pragma once
// What the text view needs to know of a font. The Qt widget answers from
// QFontMetricsF; tests and benchmarks use TFixedFontMetrics. Advances are
// the font's own, fractions of a pixel included: a monospace face at 10
// points advances 7.8125 px a character, and rounding that to whole pixels
// would place every run of text at a width the font does not draw it at.
#include <string_view>

#include "encoding/utf8.h"

class TFontMetrics {
 public:
  virtual ~TFontMetrics() = default;

  virtual bool FixedPitch() const = 0;
  // Average character width of the normal or bold face; for a fixed-pitch
  // font the advance of every character of the face.
  virtual double AverageCharWidth(bool bold) const = 0;
  // Advance width of UTF-8 text in the normal or bold face, the sum of its
  // characters' advances: characters are measured, not bytes.
  virtual double MeasureText(std::string_view text, bool bold) const = 0;
  // Extra width a bold face adds at the end of a run.
  virtual double Overhang() const { return 0; }
  // Height of a row of text.
  virtual int LineHeight() const = 0;
};

// Cells a text takes in a fixed-pitch font: the wide letters of East Asian
// scripts and the emoji take two, as in a terminal; everything else one.
int FixedPitchCells(std::string_view text);

// Every cell the same width, and every glyph advancing by its cells, as a
// terminal font draws; bold may be wider.
class TFixedFontMetrics : public TFontMetrics {
 public:
  TFixedFontMetrics(double charWidth, int lineHeight, double boldCharWidth = -1)
      : width_(charWidth), boldWidth_(boldCharWidth < 0 ? charWidth : boldCharWidth), height_(lineHeight) {}

  bool FixedPitch() const override { return true; }
  double AverageCharWidth(bool bold) const override { return bold ? boldWidth_ : width_; }
  double MeasureText(std::string_view text, bool bold) const override {
    return FixedPitchCells(text) * AverageCharWidth(bold);
  }
  int LineHeight() const override { return height_; }

 private:
  double width_;
  double boldWidth_;
  int height_;
};
