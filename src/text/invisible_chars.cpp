#include "text/invisible_chars.h"

#include <algorithm>
#include <iterator>

#include "encoding/utf8.h"

namespace {

struct Range {
  char32_t first, last;
};

// Unicode 15's category Cf, in order.
constexpr Range kFormatChars[] = {
    {0x00AD, 0x00AD},   {0x0600, 0x0605},   {0x061C, 0x061C},   {0x06DD, 0x06DD},   {0x070F, 0x070F},
    {0x0890, 0x0891},   {0x08E2, 0x08E2},   {0x180E, 0x180E},   {0x200B, 0x200F},   {0x202A, 0x202E},
    {0x2060, 0x2064},   {0x2066, 0x206F},   {0xFEFF, 0xFEFF},   {0xFFF9, 0xFFFB},   {0x110BD, 0x110BD},
    {0x110CD, 0x110CD}, {0x13430, 0x1343F}, {0x1BCA0, 0x1BCA3}, {0x1D173, 0x1D17A}, {0xE0001, 0xE0001},
    {0xE0020, 0xE007F},
};

}  // namespace

bool IsInvisibleFormatChar(char32_t c) {
  // Most text is ASCII and well below the first range.
  if (c < 0xAD) return false;
  const Range* after = std::upper_bound(std::begin(kFormatChars), std::end(kFormatChars), c,
                                        [](char32_t value, const Range& r) { return value < r.first; });
  return after != std::begin(kFormatChars) && c <= std::prev(after)->last;
}

std::string WithoutInvisibleFormatChars(std::string_view text, bool* removed) {
  // Only whole characters of valid UTF-8 are taken out, so that what is
  // left can never join into a new one: stray bytes on both sides of a
  // removed character ("\xD8" U+0605 "\x80") would otherwise make another
  // (U+0600). Bytes that are not UTF-8 are read as the wire reads them.
  const std::string valid = utf8::IsValid(text) ? std::string() : utf8::FromBytes(text);
  if (!valid.empty()) text = valid;
  std::string kept;
  kept.reserve(text.size());
  bool any = false;
  for (std::size_t pos = 0; pos < text.size();) {
    const std::size_t start = pos;
    if (IsInvisibleFormatChar(utf8::Decode(text, pos))) any = true;
    else kept.append(text.substr(start, pos - start));
  }
  if (removed) *removed = any;
  return kept;
}
