// Lines that say when they were sent (the server-time tag, as a bouncer
// replays what the user missed) are shown with that time; lines without it
// keep the time they arrived.
#include <gtest/gtest.h>

#include "platform/clock.h"
#include "support/link_fixture.h"
#include "support/view_text.h"
#include "text/line_time.h"

class ServerTimeTest : public LinkFixture {};

TEST_F(ServerTimeTest, TaggedLinesKeepTheirTimeAndOthersTheirArrival) {
  TChannelForm* window = JoinChannel("#it");
  ASSERT_NE(window, nullptr);
  const struct {
    const char* wire;
    const char* shown;
    std::int64_t sent;  // 0: the arrival
  } cases[] = {
      {"@time=2020-01-01T10:20:30.000Z :bob!b@h PRIVMSG #it :perso mentre eri via", "perso mentre eri via", 1577874030},
      {"@time=2020-01-01T10:21:00Z :bob!b@h NOTICE #it :anche questo", "anche questo", 1577874060},
      {"@time=2020-01-01T10:22:00Z :carla!c@h JOIN :#it", "carla", 1577874120},
      // An action is made into an event of its own on the way: it keeps the time.
      {"@time=2020-01-01T10:23:00Z :bob!b@h PRIVMSG #it :\x01" "ACTION saluta tutti\x01", "saluta tutti", 1577874180},
      {"@msgid=abc :bob!b@h PRIVMSG #it :con un tag ma senza ora", "senza ora", 0},
      {":bob!b@h PRIVMSG #it :adesso", "adesso", 0},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.wire);
    const std::int64_t before = platform::NowUnix();
    Recv(c.wire);
    const TIRCView* holding = nullptr;
    for (const TIRCView* view : {&window->View(), &window->JoinPartView()})
      if (view->Count() > 0 && view->Line(0).Text().find(c.shown) != std::string::npos) holding = view;  // newest first
    ASSERT_NE(holding, nullptr) << "the line was not shown: " << ViewText(window->View());
    const std::int64_t created = holding->Line(0).Created();
    if (c.sent) {
      EXPECT_EQ(created, c.sent);
    } else {
      EXPECT_GE(created, before);
      EXPECT_LE(created, platform::NowUnix());
    }
  }
  // Once the tagged line is handled, new lines carry the present again.
  EXPECT_GE(LineTimeNow(), platform::NowUnix() - 1);
}
