/*
 * Turns durations and Unix timestamps into the Italian texts the windows show. Every date function
 * goes through LocalTime, which clamps the seconds into the calendar's range and converts them to
 * local time. A failed conversion yields a zeroed tm rather than an unset one. DurationText builds
 * its text piece by piece through AppendPart, which skips zero parts and picks the singular or
 * plural word.
 */
#include "text/time_texts.h"

#include <algorithm>
#include <cstdio>
#include <ctime>

#include "text/italian_texts.h"

namespace {

// Adds "n word" for a non-zero part, with the separator only when a part came before it; exactly 1
// takes the singular word, anything else the plural.
void AppendPart(std::string& out, std::int64_t n, const it_text::DurationWords& words) {
  if (n == 0) return;
  if (!out.empty()) out += it_text::kDurationSeparator;
  out += std::to_string(n);
  out += ' ';
  out += n == 1 ? words.one : words.many;
}

// Dates come from servers as any number at all; the calendar's years stay
// within 1970..9999, so the year never overflows and always has four digits.
constexpr std::int64_t kLastSecond = 253402300799;  // 9999-12-31 23:59:59 UTC

std::tm LocalTime(std::int64_t unixSeconds) {
  // The seconds are clamped before the cast: a negative stamp reads as the epoch, one past the
  // last second as that last second.
  std::time_t t = static_cast<std::time_t>(std::clamp<std::int64_t>(unixSeconds, 0, kLastSecond));
  std::tm tm{};
  // On failure the zeroed tm is kept, which reads as day 0 of month 0 of 1900 at 00:00:00.
  if (!localtime_r(&t, &tm)) tm = std::tm{};
  return tm;
}

std::string LongTime(const std::tm& tm) {
  char buffer[48];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buffer;
}

}  // namespace

std::string DurationText(std::int64_t milliseconds, bool withMilliseconds) {
  if (milliseconds < 0) milliseconds = 0;
  // Worked example: 90061001 ms gives ms 1 and 90061 seconds, so 1 day, 25 % 24 = 1 hour, 1501 %
  // 60 = 1 minute and 1 second.
  std::int64_t ms = milliseconds % 1000;
  std::int64_t seconds = milliseconds / 1000;
  std::string out;
  AppendPart(out, seconds / 86400, it_text::kDays);
  AppendPart(out, seconds / 3600 % 24, it_text::kHours);
  AppendPart(out, seconds / 60 % 60, it_text::kMinutes);
  AppendPart(out, seconds % 60, it_text::kSeconds);
  if (withMilliseconds) AppendPart(out, ms, it_text::kMilliseconds);
  // Reached only when every part was zero, for example 500 ms with withMilliseconds false.
  if (out.empty()) out = std::string("0 ") + (withMilliseconds ? it_text::kMilliseconds.many : it_text::kSeconds.many);
  return out;
}

std::string DateTimeText(std::int64_t unixSeconds) {
  std::tm tm = LocalTime(unixSeconds);
  // The % 7 and % 12 keep the table indexes in range whatever the tm holds.
  std::string out = it_text::kWeekdays[tm.tm_wday % 7];
  out += ' ';
  out += std::to_string(tm.tm_mday);
  out += ' ';
  out += it_text::kMonths[tm.tm_mon % 12];
  out += ' ';
  out += std::to_string(tm.tm_year + 1900);
  out += ' ';
  out += LongTime(tm);
  return out;
}

std::string ShortDateTimeText(std::int64_t unixSeconds) {
  std::tm tm = LocalTime(unixSeconds);
  char buffer[48];
  // tm_mon counts from 0, so it takes the +1; tm_year counts from 1900.
  std::snprintf(buffer, sizeof buffer, "%02d/%02d/%04d ", tm.tm_mday, tm.tm_mon + 1, tm.tm_year + 1900);
  return buffer + LongTime(tm);
}

std::string TimeStampText(std::int64_t unixSeconds) {
  std::tm tm = LocalTime(unixSeconds);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d", tm.tm_hour, tm.tm_min);
  return buffer;
}

std::string ClockText(std::int64_t unixSeconds) {
  std::tm tm = LocalTime(unixSeconds);
  char buffer[32];
  std::snprintf(buffer, sizeof buffer, "%02d:%02d:%02d", tm.tm_hour, tm.tm_min, tm.tm_sec);
  return buffer;
}
