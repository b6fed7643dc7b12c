// The tags in front of a line: what the event keeps of them, their escaped
// values, the bounds of the section, and the server's time.
#include "irc/protocol/message_tags.h"

#include <gtest/gtest.h>

#include <string>

#include "irc/protocol/irc_event.h"
#include "platform/clock.h"

TEST(MessageTagsTest, TheEventTakesItsTagsOffTheLine) {
  const struct {
    const char* wire;
    const char* tags;
    const char* line;
    const char* command;
  } cases[] = {
      {"@time=2026-12-13T18:30:08.517Z :bob!b@h PRIVMSG #it :ciao", "time=2026-12-13T18:30:08.517Z",
       ":bob!b@h PRIVMSG #it :ciao", "PRIVMSG"},
      {"@a;b=1;+vendor.example/c=x PING :srv", "a;b=1;+vendor.example/c=x", "PING :srv", "PING"},
      {"@a=b   :srv 001 me :Benvenuto", "a=b", ":srv 001 me :Benvenuto", "001"},  // blanks after the tags
      {":srv NOTICE me :@non è un tag", "", ":srv NOTICE me :@non è un tag", "NOTICE"},
      {"@soltanto-tag", "soltanto-tag", "", ""},  // nothing after the tags
      {"@ PING :x", "", "PING :x", "PING"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wire);
    const TIRCEvent event(c.wire, false);
    EXPECT_EQ(event.Tags(), c.tags);
    EXPECT_EQ(event.Line(), c.line);
    EXPECT_EQ(event.Command(), c.command);
  }
}

TEST(MessageTagsTest, ValuesAreUnescapedAndKeysFoundWhole) {
  const TIRCEvent event(R"(@k1=a\:b\sc\\d\re\nf;k2;k3=;k4=fine\;k1=second;k5=\x\ :srv PING :x)", false);
  EXPECT_EQ(event.Tag("k1"), std::string("a;b c\\d\re\nf"));  // the first of a repeated key
  EXPECT_EQ(event.Tag("k2"), std::string());
  EXPECT_EQ(event.Tag("k3"), std::string());
  EXPECT_EQ(event.Tag("k4"), std::string("fine"));  // a backslash at the end stands for nothing
  EXPECT_EQ(event.Tag("k5"), std::string("x"));
  EXPECT_FALSE(event.Tag("k"));  // no key is found by its beginning
  EXPECT_FALSE(event.Tag("k1=a"));
  EXPECT_FALSE(TIRCEvent(":srv PING :x", false).Tag("time"));
  for (const std::string value : {"", "a;b c\\d\r\nf", "già; fatto \\ "})
    EXPECT_EQ(UnescapeTagValue(EscapeTagValue(value)), value) << value;
}

TEST(MessageTagsTest, ASectionPastItsBoundIsDroppedAndTheLineKept) {
  const std::string rest = ":srv PRIVMSG #it :dopo";
  // 8191 bytes with the "@" and the blank: kept.
  const std::string fits = "a=" + std::string(kMaxTagSectionBytes - 4, 'x');
  const TIRCEvent kept("@" + fits + " " + rest, false);
  EXPECT_EQ(kept.Tags(), fits);
  EXPECT_EQ(kept.Line(), rest);
  // One byte more: no tags, the same line.
  const TIRCEvent dropped("@" + fits + "x " + rest, false);
  EXPECT_EQ(dropped.Tags(), "");
  EXPECT_FALSE(dropped.Tag("a"));
  EXPECT_EQ(dropped.Line(), rest);
  EXPECT_EQ(dropped.Command(), "PRIVMSG");
}

TEST(MessageTagsTest, ServerTimeIsReadAndClamped) {
  const struct {
    const char* value;
    std::optional<std::int64_t> seconds;
  } cases[] = {
      {"2026-12-13T18:30:08.517Z", 1797186608},
      {"2026-12-13T18:30:08Z", 1797186608},
      {"1970-01-01T00:00:00.000Z", 0},
      {"2024-02-29T12:00:00Z", 1709208000},
      {"2023-02-29T12:00:00Z", std::nullopt},  // no such day
      {"2026-12-13 18:30:08Z", std::nullopt},
      {"2026-12-13T18:30:08", std::nullopt},
      {"2026-12-13T18:30:08.Z", std::nullopt},
      {"2026-13-13T18:30:08Z", std::nullopt},
      {"2026-12-13T24:00:00Z", std::nullopt},
      {"1797186608", std::nullopt},
      {"", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseServerTime(c.value), c.seconds) << c.value;

  const std::int64_t now = platform::NowUnix();
  EXPECT_EQ(TIRCEvent("@time=2020-01-01T00:00:00.000Z PING :x", false).Time(), 1577836800);
  // From the future: the arrival time.
  const std::int64_t future = TIRCEvent("@time=2999-01-01T00:00:00.000Z PING :x", false).Time();
  EXPECT_GE(future, now);
  EXPECT_LE(future, platform::NowUnix());
  // Before 1970: the very beginning.
  EXPECT_EQ(TIRCEvent("@time=1969-12-31T23:59:59Z PING :x", false).Time(), 0);
  // Not a time: the arrival time.
  EXPECT_GE(TIRCEvent("@time=ieri PING :x", false).Time(), now);
  // Another tag's value is no time.
  EXPECT_GE(TIRCEvent("@xtime=2020-01-01T00:00:00Z PING :x", false).Time(), now);
}
