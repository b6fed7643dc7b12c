#include "text/line_layout.h"

#include <algorithm>
#include <cmath>

#include "encoding/utf8.h"

namespace {

// Cells a character takes in a fixed-pitch font: the wide letters of East
// Asian scripts and the emoji are drawn two cells wide, as in a terminal;
// everything else takes one.
int Cells(char32_t c) {
  struct Range {
    char32_t first, last;
  };
  static constexpr Range kWide[] = {
      {0x1100, 0x115F},   {0x231A, 0x231B},   {0x23E9, 0x23EC},   {0x25FD, 0x25FE},   {0x2614, 0x2615},
      {0x2648, 0x2653},   {0x26AA, 0x26AB},   {0x26BD, 0x26BE},   {0x26F5, 0x26F5},   {0x26FA, 0x26FA},
      {0x2705, 0x2705},   {0x270A, 0x270B},   {0x2728, 0x2728},   {0x274C, 0x274C},   {0x2753, 0x2755},
      {0x2795, 0x2797},   {0x2B1B, 0x2B1C},   {0x2E80, 0x303E},   {0x3041, 0x33FF},   {0x3400, 0x4DBF},
      {0x4E00, 0x9FFF},   {0xA000, 0xA4CF},   {0xAC00, 0xD7A3},   {0xF900, 0xFAFF},   {0xFE30, 0xFE4F},
      {0xFF00, 0xFF60},   {0xFFE0, 0xFFE6},   {0x1F300, 0x1F64F}, {0x1F680, 0x1F6FF}, {0x1F900, 0x1F9FF},
      {0x1FA70, 0x1FAFF}, {0x20000, 0x3FFFD},
  };
  if (c < kWide[0].first) return 1;
  for (const Range& r : kWide)
    if (c >= r.first && c <= r.last) return 2;
  return 1;
}

// Sums of fractional advances carry rounding noise far below a pixel.
constexpr double kSlack = 1e-6;

}  // namespace

int FixedPitchCells(std::string_view text) {
  int cells = 0;
  for (std::size_t pos = 0; pos < text.size();) cells += Cells(utf8::Decode(text, pos));
  return cells;
}

TLineLayout::TLineLayout(const TFontMetrics& metrics)
    : metrics_(metrics), cellWidth_(0), cellHeight_(metrics.LineHeight()) {
  cellWidth_ = Width("W", false);
  if (cellHeight_ < 1) cellHeight_ = 1;
}

double TLineLayout::Width(std::string_view text, bool bold) const {
  if (text.empty()) return 0;
  if (metrics_.FixedPitch()) return FixedPitchCells(text) * metrics_.AverageCharWidth(bold);
  return metrics_.MeasureText(text, bold) + (bold ? metrics_.Overhang() : 0);
}

// The bold state each character is drawn in: bold toggles, plain ends it;
// colours and reverse do not change the metrics.
void TLineLayout::MarkBold(std::string_view plain, const TAttributeList& attributes) {
  bool bold = false;
  std::size_t a = 0;
  for (std::size_t i = 0; i < plain.size();) {
    const std::size_t next = utf8::Next(plain, i);
    // Codes sit between characters, so an attribute inside a character
    // (text that was not UTF-8) takes effect at the next character.
    for (; a < attributes.size() && attributes[a].Position < static_cast<std::int32_t>(next + 1); ++a) {
      if (attributes[a].Position < static_cast<std::int32_t>(i + 1)) continue;
      if (attributes[a].Kind == akBold) bold = !bold;
      else if (attributes[a].Kind == akPlain) bold = false;
    }
    places_[i].bold = bold;
    const std::string_view character = plain.substr(i, next - i);
    places_[i].width = Width(character, bold);
    // A fixed-pitch font gives every character its cells; one whose glyph
    // advances otherwise cannot share a run with its neighbours.
    if (metrics_.FixedPitch())
      places_[i].alone = std::abs(metrics_.MeasureText(character, bold) - places_[i].width) > kSlack;
    for (std::size_t k = i + 1; k < next; ++k) places_[k].bold = bold;
    i = next;
  }
}

double TLineLayout::RunWidth(std::string_view plain, std::size_t from, std::size_t to) const {
  double width = 0;
  std::size_t start = from;
  for (std::size_t i = from; i < to;) {
    const std::size_t next = std::min(Next(i), to);
    if (next == to || places_[next].bold != places_[start].bold) {
      width += Width(plain.substr(start, next - start), places_[start].bold);
      start = next;
    }
    i = next;
  }
  return width;
}

void TLineLayout::NewRow() {
  ++rows_;
  x_ = rowStart_ = kMargin + Indent();
}

void TLineLayout::PlaceWhole(std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to;) {
    const std::size_t next = std::min(Next(i), to);
    // The further bytes of a character stand where its first one does.
    for (std::size_t k = i; k < next; ++k) {
      places_[k].x = x_;
      places_[k].row = rows_ - 1;
    }
    x_ += places_[i].width;
    i = next;
  }
}

void TLineLayout::PlaceByCharacter(std::size_t from, std::size_t to) {
  for (std::size_t i = from; i < to;) {
    const std::size_t next = std::min(Next(i), to);
    // A row always takes at least one character, so a pane narrower than a
    // character still ends.
    if (x_ + places_[i].width > right_ + kSlack && x_ > rowStart_ + kSlack) NewRow();
    PlaceWhole(i, next);
    i = next;
  }
}

void TLineLayout::Arrange(std::string_view plain, const TAttributeList& attributes, int paneWidth) {
  plain_ = plain;
  places_.assign(plain.size(), TGlyphPlace{});
  rows_ = 1;
  x_ = rowStart_ = kMargin;
  right_ = paneWidth;
  if (plain.empty()) return;
  MarkBold(plain, attributes);

  // Measured as if bold throughout: a line that fits then never wraps,
  // whatever its bold parts.
  if (kMargin + Width(plain, true) <= right_ + kSlack) {
    PlaceWhole(0, plain.size());
    return;
  }

  std::size_t start = 0;
  while (start < plain.size()) {
    std::size_t space = plain.find(' ', start);
    std::size_t end = space == std::string_view::npos ? plain.size() : space + 1;
    if (utf8::CharCount(plain.substr(start, end - start)) <= 2) {
      PlaceByCharacter(start, end);
    } else {
      const double width = RunWidth(plain, start, end);
      if (x_ + width <= right_ + kSlack) {
        PlaceWhole(start, end);
      } else if (kMargin + Indent() + width > right_ + kSlack) {
        // Wider than a whole row: the only word that is broken.
        PlaceByCharacter(start, end);
      } else {
        NewRow();
        PlaceWhole(start, end);
      }
    }
    start = end;
  }
}

std::size_t TLineLayout::Next(std::size_t i) const { return utf8::Next(plain_, i); }
