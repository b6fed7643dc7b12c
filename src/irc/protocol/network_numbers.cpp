/*
 * Turns untrusted decimal text into bounded 64-bit integers. NetworkNumber reads a sign and digits
 * into a saturating magnitude, then clamps the result to the caller's range. SecondsToMilliseconds
 * scales seconds without overflow.
 */
#include "irc/protocol/network_numbers.h"

#include <algorithm>
#include <limits>

std::int64_t NetworkNumber(std::string_view text, std::int64_t low, std::int64_t high, std::int64_t fallback) {
  std::size_t i = 0;
  while (i < text.size() && text[i] == ' ') ++i;
  bool negative = false;
  if (i < text.size() && (text[i] == '-' || text[i] == '+')) negative = text[i++] == '-';
  // Blanks and a sign with no digit after them are no number: "  -x" returns fallback.
  if (i >= text.size() || text[i] < '0' || text[i] > '9') return fallback;
  // Accumulated as a magnitude that stops growing once past the range:
  // the answer is clamped anyway, so nothing beyond it matters.
  constexpr std::uint64_t kCap = std::numeric_limits<std::uint64_t>::max() / 10 - 10;
  std::uint64_t magnitude = 0;
  for (; i < text.size() && text[i] >= '0' && text[i] <= '9'; ++i)
    if (magnitude < kCap) magnitude = magnitude * 10 + static_cast<std::uint64_t>(text[i] - '0');
  constexpr auto kMax = static_cast<std::uint64_t>(std::numeric_limits<std::int64_t>::max());
  std::int64_t value;
  // A magnitude above INT64_MAX saturates before negation, so "-99999999999999999999" gives
  // INT64_MIN, which the clamp then raises to low.
  if (negative) value = magnitude > kMax ? std::numeric_limits<std::int64_t>::min() : -static_cast<std::int64_t>(magnitude);
  else value = magnitude > kMax ? std::numeric_limits<std::int64_t>::max() : static_cast<std::int64_t>(magnitude);
  return std::clamp(value, low, high);
}

std::int64_t SecondsToMilliseconds(std::int64_t seconds) {
  constexpr std::int64_t kMaxSeconds = std::numeric_limits<std::int64_t>::max() / 1000;
  // Clamping to max/1000 first keeps the product in range: 10 gives 10000 and -5 gives 0.
  return std::clamp<std::int64_t>(seconds, 0, kMaxSeconds) * 1000;
}
