/*
 * Reads and writes the tag section that may lead an IRC line. TakeTagSection strips that section
 * off the line. FindTag walks it with ForEachTag and unescapes the first value whose key matches.
 * The escape pair turns values to and from their wire form. ParseServerTime turns a server-time
 * value into Unix seconds, reading each fixed-width field with Digits.
 */
#include "irc/protocol/message_tags.h"

#include <chrono>


std::string TakeTagSection(std::string& line) {
  if (line.empty() || line[0] != '@') return {};
  std::size_t end = line.find(' ');
  if (end == std::string::npos) end = line.size();
  // end + 1 counts the "@", the tag bytes and the blank after them. For example, "@a=1 PRIVMSG"
  // has end 4, a 5-byte section, and keeps "a=1". An oversized section yields no tags but is still
  // erased below.
  std::string tags = end + 1 <= kMaxTagSectionBytes ? line.substr(1, end - 1) : std::string();
  std::size_t rest = end;
  while (rest < line.size() && line[rest] == ' ') ++rest;
  // Erasing through the run of blanks leaves the line starting at its prefix or command, whether
  // or not the tags were kept.
  line.erase(0, rest);
  return tags;
}

std::optional<std::string> FindTag(std::string_view tags, std::string_view key) {
  std::optional<std::string> found;
  ForEachTag(tags, [&](std::string_view k, std::string_view value) {
    if (k != key) return true;
    // Returning false stops the walk, so later tags with the same key are ignored.
    found = UnescapeTagValue(value);
    return false;
  });
  return found;
}

std::string UnescapeTagValue(std::string_view escaped) {
  std::string value;
  value.reserve(escaped.size());
  for (std::size_t i = 0; i < escaped.size(); ++i) {
    const char c = escaped[i];
    if (c != '\\') {
      value += c;
      continue;
    }
    if (++i == escaped.size()) break;  // a backslash at the end stands for nothing
    switch (escaped[i]) {
      case ':': value += ';'; break;
      case 's': value += ' '; break;
      case 'r': value += '\r'; break;
      case 'n': value += '\n'; break;
      default: value += escaped[i]; break;  // "\\" and any other escaped character
    }
  }
  return value;
}

// For example, "a b;c" becomes "a\sb\:c", which UnescapeTagValue turns back into "a b;c".
std::string EscapeTagValue(std::string_view value) {
  std::string escaped;
  escaped.reserve(value.size());
  for (const char c : value) {
    switch (c) {
      case ';': escaped += "\\:"; break;
      case ' ': escaped += "\\s"; break;
      case '\\': escaped += "\\\\"; break;
      case '\r': escaped += "\\r"; break;
      case '\n': escaped += "\\n"; break;
      default: escaped += c; break;
    }
  }
  return escaped;
}

namespace {

// Digits at `at`, `count` of them, as a number; -1 when they are not.
int Digits(std::string_view text, std::size_t at, std::size_t count) {
  if (at + count > text.size()) return -1;
  int value = 0;
  for (std::size_t i = at; i < at + count; ++i) {
    if (text[i] < '0' || text[i] > '9') return -1;
    value = value * 10 + (text[i] - '0');
  }
  return value;
}

}  // namespace

std::optional<std::int64_t> ParseServerTime(std::string_view text) {
  // YYYY-MM-DDThh:mm:ss[.fraction]Z
  if (text.size() < 20 || text[4] != '-' || text[7] != '-' || text[10] != 'T' || text[13] != ':' || text[16] != ':')
    return std::nullopt;
  const int year = Digits(text, 0, 4), month = Digits(text, 5, 2), day = Digits(text, 8, 2);
  const int hour = Digits(text, 11, 2), minute = Digits(text, 14, 2), second = Digits(text, 17, 2);
  // A second of 60 is let through for a leap second. A day up to 31 is only a coarse check;
  // date.ok() below rejects days past the month's end.
  if (year < 0 || month < 1 || month > 12 || day < 1 || day > 31 || hour < 0 || hour > 23 || minute < 0 ||
      minute > 59 || second < 0 || second > 60)
    return std::nullopt;
  std::size_t at = 19;
  if (text[at] == '.') {
    const std::size_t start = ++at;
    while (at < text.size() && text[at] >= '0' && text[at] <= '9') ++at;
    if (at == start) return std::nullopt;
  }
  // The fraction's digits are skipped, so the result is whole seconds, and exactly one "Z" must
  // end the text.
  if (at + 1 != text.size() || text[at] != 'Z') return std::nullopt;
  const std::chrono::year_month_day date{std::chrono::year{year}, std::chrono::month{static_cast<unsigned>(month)},
                                       std::chrono::day{static_cast<unsigned>(day)}};
  if (!date.ok()) return std::nullopt;
  const std::int64_t days = std::chrono::sys_days(date).time_since_epoch().count();
  // Days since 1970-01-01 times 86400 plus the time of day: "1970-01-02T00:00:01Z" gives 86400 + 1
  // = 86401.
  return days * 86400 + hour * 3600 + minute * 60 + second;
}
