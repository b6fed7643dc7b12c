#pragma once
// Numbers that come from the network are read into a range before any
// arithmetic: a server or a peer may send any digits at all.
#include <cstdint>
#include <string_view>

// The leading decimal number of `text` (an optional sign, then digits),
// clamped to [low, high]; `fallback` when there is no number.
std::int64_t NetworkNumber(std::string_view text, std::int64_t low, std::int64_t high, std::int64_t fallback);

// Seconds as milliseconds, without overflow: negative gives 0, and what
// would not fit saturates.
std::int64_t SecondsToMilliseconds(std::int64_t seconds);
