#pragma once
// The tags a line may carry in front of it, "@time=...;account=bob :nick!u@h
// PRIVMSG ...": keys with optional values, separated by ";", the values
// escaped so that they hold no blank, ";", CR or LF.
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

// Most bytes of a tag section, its "@" and the blank after it included:
// what servers may send (4094 of theirs and 4096 of clients'), and what is
// kept of a line's tags. A longer section is dropped whole, and the line read
// without tags.
inline constexpr std::size_t kMaxTagSectionBytes = 8191;

// Takes the tag section off the front of `line` (the "@", and the blanks
// after it): answers the tags without the "@", and leaves the rest of the
// line. A line that does not start with "@" is left as it is, with no tags.
std::string TakeTagSection(std::string& line);

// Each tag of a section, in order: its key, its value as written (escaped),
// and whether it had a value ("key" and "key=" both have none). Empty tags
// (";;") are skipped. Stops when `visit` answers false.
template <typename Visit>  // bool(std::string_view key, std::string_view escapedValue)
void ForEachTag(std::string_view tags, Visit&& visit) {
  while (!tags.empty()) {
    const std::size_t end = tags.find(';');
    const std::string_view tag = tags.substr(0, end);
    tags = end == std::string_view::npos ? std::string_view() : tags.substr(end + 1);
    const std::size_t equals = tag.find('=');
    const std::string_view key = tag.substr(0, equals);
    if (key.empty()) continue;
    if (!visit(key, equals == std::string_view::npos ? std::string_view() : tag.substr(equals + 1))) return;
  }
}

// The value of the first tag of that key, unescaped; "" for a tag without a
// value; nothing when the key is absent.
std::optional<std::string> FindTag(std::string_view tags, std::string_view key);

// "\:" is ";", "\s" a blank, "\\" a backslash, "\r" and "\n" CR and LF; a
// backslash before anything else stands for that character, and one at the
// end for nothing.
std::string UnescapeTagValue(std::string_view escaped);
std::string EscapeTagValue(std::string_view value);

// The seconds since 1970 of a server-time value ("2026-12-13T18:30:08.517Z",
// UTC, the fraction optional); nothing for any other text.
std::optional<std::int64_t> ParseServerTime(std::string_view text);
