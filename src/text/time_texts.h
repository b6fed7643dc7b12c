#pragma once
// Times and durations as the windows write them: Italian words, local time.
#include <cstdint>
#include <string>

// The non-zero parts of a duration in days, hours, minutes, seconds and
// milliseconds, joined by ", " ("1 giorno, 2 ore"). Without milliseconds
// the last part is left out. Nothing left: "0 secondi" or "0 millisecondi".
// A negative duration reads as zero.
std::string DurationText(std::int64_t milliseconds, bool withMilliseconds = true);

// Seconds since 1970 UTC in local time:
// long date and long time, "venerdì 2 gennaio 2004 14:03:07";
std::string DateTimeText(std::int64_t unixSeconds);
// short date and long time, "02/01/2004 14:03:07" (log markers);
std::string ShortDateTimeText(std::int64_t unixSeconds);
// hours and minutes, "14:03" (line time stamps).
std::string TimeStampText(std::int64_t unixSeconds);
// hours, minutes and seconds, "14:03:07".
std::string ClockText(std::int64_t unixSeconds);
