#include "irc/protocol/wire_text.h"

#include "encoding/utf8.h"
#include "text/formatting.h"

namespace {

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// The end of the unit that starts at `pos`: a character, or a colour code
// with up to two digits, and a comma with up to two more when a digit
// follows it.
std::size_t UnitEnd(std::string_view text, std::size_t pos) {
  if (text[pos] != fmt_code::Color) return utf8::Next(text, pos);
  std::size_t end = pos + 1;
  for (int n = 0; n < 2 && end < text.size() && IsDigit(text[end]); ++n) ++end;
  if (end > pos + 1 && end + 1 < text.size() && text[end] == ',' && IsDigit(text[end + 1])) {
    ++end;
    for (int n = 0; n < 2 && end < text.size() && IsDigit(text[end]); ++n) ++end;
  }
  return end;
}

std::size_t UnitBytes(std::string_view text, std::size_t pos, std::size_t end, TWireCharset charset) {
  if (charset == TWireCharset::Utf8 || text[pos] == fmt_code::Color) return end - pos;
  return 1;
}

}  // namespace

std::size_t WireBytes(std::string_view text, TWireCharset charset) {
  if (charset == TWireCharset::Utf8) return text.size();
  return utf8::CharCount(text);
}

std::vector<std::string> SplitForWire(std::string_view text, std::size_t room, TWireCharset charset) {
  std::vector<std::string> pieces;
  std::size_t start = 0;
  while (start < text.size() || pieces.empty()) {
    std::size_t pos = start, bytes = 0;
    std::size_t lastSpace = std::string_view::npos;
    bool fits = true;
    while (pos < text.size()) {
      const std::size_t end = UnitEnd(text, pos);
      const std::size_t cost = UnitBytes(text, pos, end, charset);
      // A piece takes at least one unit, however small the room.
      if (bytes + cost > room && pos > start) {
        fits = false;
        break;
      }
      if (text[pos] == ' ' && pos > start) lastSpace = pos;
      bytes += cost;
      pos = end;
    }
    if (fits) {
      pieces.emplace_back(text.substr(start));
      break;
    }
    // The unit that did not fit may be the space to cut at.
    const std::size_t cut = text[pos] == ' ' ? pos : lastSpace;
    if (cut != std::string_view::npos) {
      pieces.emplace_back(text.substr(start, cut - start));
      start = cut + 1;
    } else {
      pieces.emplace_back(text.substr(start, pos - start));
      start = pos;
    }
  }
  return pieces;
}
