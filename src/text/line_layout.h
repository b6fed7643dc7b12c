#pragma once
// Word wrap of one line of the text view. Places every character of the
// plain text in a pane of a given width: rows of one cell height, a left and
// top margin of one pixel, continuation rows indented by two cells. Only
// bold changes the metrics, so measuring and drawing share this placement.
// Places are in the font's fractional pixels: a run of characters drawn at
// once ends exactly where the layout put the next one.
#include <string_view>
#include <vector>

#include "text/font_metrics.h"
#include "text/formatting.h"

struct TGlyphPlace {
  double x = 0;   // left edge in pane pixels
  int row = 0;    // 0-based row of the line
  double width = 0;
  bool bold = false;
  // The font does not advance this character by its place's width (a wide
  // letter or an emoji a fallback font draws in a fixed-pitch cell grid), so
  // it is drawn on its own where it was placed, never within a run.
  bool alone = false;
};

class TLineLayout {
 public:
  static constexpr int kMargin = 1;

  explicit TLineLayout(const TFontMetrics& metrics);

  // A cell is the width of "W" and the height of a row.
  double CellWidth() const { return cellWidth_; }
  int CellHeight() const { return cellHeight_; }
  double Indent() const { return 2 * cellWidth_; }

  // Width of a run in one face: its cells times the average width for a
  // fixed-pitch font (one cell a character, two for the wide East Asian
  // letters and the emoji), else the measured width (plus the overhang when
  // bold).
  double Width(std::string_view text, bool bold) const;

  // Places the characters of UTF-8 text. Afterwards Places()[i] belongs to
  // byte i (0-based): the first byte of a character holds its place, the
  // further bytes of a character repeat its position with width 0, so a
  // character is never split across rows and byte positions (those of the
  // attributes too) index the places directly.
  void Arrange(std::string_view plain, const TAttributeList& attributes, int paneWidth);
  const std::vector<TGlyphPlace>& Places() const { return places_; }
  int Rows() const { return rows_; }
  // Rows times the cell height plus the top margin.
  int Height() const { return rows_ * cellHeight_ + kMargin; }

 private:
  void MarkBold(std::string_view plain, const TAttributeList& attributes);
  double RunWidth(std::string_view plain, std::size_t from, std::size_t to) const;
  void PlaceWhole(std::size_t from, std::size_t to);
  void PlaceByCharacter(std::size_t from, std::size_t to);
  void NewRow();
  std::size_t Next(std::size_t i) const;

  const TFontMetrics& metrics_;
  double cellWidth_;
  int cellHeight_;
  std::string_view plain_;  // during Arrange
  std::vector<TGlyphPlace> places_;
  int rows_ = 1;
  double x_ = kMargin;
  double rowStart_ = kMargin;
  double right_ = 0;
};
