#include "text/line_layout.h"

#include <algorithm>

#include "text/utf8.h"

TLineLayout::TLineLayout(const TFontMetrics& metrics)
    : metrics_(metrics), cellWidth_(0), cellHeight_(metrics.LineHeight()) {
  cellWidth_ = Width("W", false);
  if (cellHeight_ < 1) cellHeight_ = 1;
}

int TLineLayout::Width(std::string_view text, bool bold) const {
  if (text.empty()) return 0;
  if (metrics_.FixedPitch()) return static_cast<int>(utf8::CharCount(text)) * metrics_.AverageCharWidth(bold);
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
    places_[i].width = Width(plain.substr(i, next - i), bold);
    for (std::size_t k = i + 1; k < next; ++k) places_[k].bold = bold;
    i = next;
  }
}

int TLineLayout::RunWidth(std::string_view plain, std::size_t from, std::size_t to) const {
  int width = 0;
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
    if (x_ + places_[i].width > right_ && x_ > rowStart_) NewRow();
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
  if (kMargin + Width(plain, true) <= right_) {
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
      int width = RunWidth(plain, start, end);
      if (x_ + width <= right_) {
        PlaceWhole(start, end);
      } else if (kMargin + Indent() + width > right_) {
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
