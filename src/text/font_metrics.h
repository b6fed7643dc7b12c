#pragma once
// What the text view needs to know of a font. The Qt widget answers from
// QFontMetrics; tests and benchmarks use TFixedFontMetrics.
#include <string_view>

#include "text/utf8.h"

class TFontMetrics {
 public:
  virtual ~TFontMetrics() = default;

  virtual bool FixedPitch() const = 0;
  // Average character width of the normal or bold face.
  virtual int AverageCharWidth(bool bold) const = 0;
  // Advance width of UTF-8 text in the normal or bold face: characters are
  // measured, not bytes.
  virtual int MeasureText(std::string_view text, bool bold) const = 0;
  // Extra width a bold face adds at the end of a run.
  virtual int Overhang() const { return 0; }
  // Height of a row of text.
  virtual int LineHeight() const = 0;
};

// Every character the same width; bold may be wider.
class TFixedFontMetrics : public TFontMetrics {
 public:
  TFixedFontMetrics(int charWidth, int lineHeight, int boldCharWidth = -1)
      : width_(charWidth), boldWidth_(boldCharWidth < 0 ? charWidth : boldCharWidth), height_(lineHeight) {}

  bool FixedPitch() const override { return true; }
  int AverageCharWidth(bool bold) const override { return bold ? boldWidth_ : width_; }
  int MeasureText(std::string_view text, bool bold) const override {
    return static_cast<int>(utf8::CharCount(text)) * AverageCharWidth(bold);
  }
  int LineHeight() const override { return height_; }

 private:
  int width_;
  int boldWidth_;
  int height_;
};
