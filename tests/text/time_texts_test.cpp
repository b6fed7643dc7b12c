/*
 * Checks the Italian duration text and the date and time texts, which are written in the process's
 * local time zone. A fixture switches TZ for one test and restores the earlier value, or its
 * absence, afterwards.
 */
#include "text/time_texts.h"

#include <gtest/gtest.h>
#include <stdlib.h>
#include <time.h>

#include <string>

namespace {

// Only non-zero units are written, joined by ", ", singular for one; when every shown unit is
// zero, the smallest shown unit is written as zero, so 500 ms without milliseconds reads "0
// secondi" and -20 ms reads "0 millisecondi".
TEST(DurationText, WritesTheNonZeroPartsInItalian) {
  constexpr std::int64_t kSecond = 1000, kMinute = 60 * kSecond, kHour = 60 * kMinute, kDay = 24 * kHour;
  struct Case {
    std::int64_t ms;
    bool withMs;
    const char* expected;
  };
  const Case cases[] = {
      {kDay + kHour + kMinute + kSecond + 1, true, "1 giorno, 1 ora, 1 minuto, 1 secondo, 1 millisecondo"},
      {kDay + kHour + kMinute + kSecond + 1, false, "1 giorno, 1 ora, 1 minuto, 1 secondo"},
      {2 * kDay + 3 * kHour, true, "2 giorni, 3 ore"},
      {2 * kMinute + 5 * kSecond + 250, true, "2 minuti, 5 secondi, 250 millisecondi"},
      {2 * kHour, false, "2 ore"},
      {45 * kDay, false, "45 giorni"},
      {500, false, "0 secondi"},
      {500, true, "500 millisecondi"},
      {0, true, "0 millisecondi"},
      {0, false, "0 secondi"},
      {-20, true, "0 millisecondi"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.ms);
    EXPECT_EQ(DurationText(c.ms, c.withMs), c.expected);
  }
}

// Sets the local time zone for one test and puts the old one back.
class LocalZone : public ::testing::Test {
 protected:
  void Use(const char* zone) {
    setenv("TZ", zone, 1);
    // Without tzset the time functions may keep using the zone read earlier, so the change would
    // not show.
    tzset();
  }
  void SetUp() override {
    // The value is copied into a string because setenv may invalidate the pointer getenv returned.
    const char* old = getenv("TZ");
    hadZone_ = old != nullptr;
    if (old) oldZone_ = old;
  }
  void TearDown() override {
    if (hadZone_)
      setenv("TZ", oldZone_.c_str(), 1);
    else
      unsetenv("TZ");
    tzset();
  }

 private:
  // Tells an unset TZ from one set to a value, so TearDown unsets it instead of leaving an empty
  // zone behind.
  bool hadZone_ = false;
  std::string oldZone_;
};

constexpr std::int64_t kFridayAfternoon = 1073052187;  // 2004-01-02 14:03:07 UTC

TEST_F(LocalZone, DateAndTimeTextsUseLocalTime) {
  Use("UTC");
  // The escaped bytes are the UTF-8 form of the weekday's accented last letter.
  EXPECT_EQ(DateTimeText(kFridayAfternoon), "venerd\xC3\xAC 2 gennaio 2004 14:03:07");
  EXPECT_EQ(ShortDateTimeText(kFridayAfternoon), "02/01/2004 14:03:07");
  EXPECT_EQ(TimeStampText(kFridayAfternoon), "14:03");

  // In January Rome is one hour ahead of UTC, so 14:03:07 UTC shows as 15:03:07.
  Use("Europe/Rome");
  EXPECT_EQ(DateTimeText(kFridayAfternoon), "venerd\xC3\xAC 2 gennaio 2004 15:03:07");
  EXPECT_EQ(TimeStampText(kFridayAfternoon), "15:03");
  // Half past eleven at night in UTC is already the next day, and summer time, in Rome.
  EXPECT_EQ(DateTimeText(1627774200), "domenica 1 agosto 2021 01:30:00");
}

}  // namespace
