/*
 * Checks the posting and idle-running of the platform event loop. A call posted by a posted call
 * still counts as pending work. A loop that never goes idle is still left after the given time.
 * Posted calls run first in, first out. RunLoopUntilIdle takes a limit in milliseconds.
 */
#include "platform/event_loop.h"

#include <gtest/gtest.h>

#include <QElapsedTimer>
#include <functional>
#include <string>

#include "support/test_app.h"

namespace {

class EventLoopTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureQtApp(); }
};

TEST_F(EventLoopTest, IdleMeansWhatWasQueuedAndWhatItQueuedInTurn) {
  int ran = 0;
  std::function<void()> step = [&] {
    if (++ran < 200) platform::PostToLoop(step);
  };
  platform::PostToLoop(step);
  platform::RunLoopUntilIdle(5000);
  EXPECT_EQ(ran, 200);
}

TEST_F(EventLoopTest, IdleIsNotWaitedForLongerThanAsked) {
  bool stop = false;
  int turns = 0;
  std::function<void()> endless = [&] {
    ++turns;
    if (!stop) platform::PostToLoop(endless);
  };
  platform::PostToLoop(endless);
  QElapsedTimer clock;
  clock.start();
  platform::RunLoopUntilIdle(50);
  EXPECT_LT(clock.elapsed(), 2000);
  EXPECT_GT(turns, 1);
  // Stops the self-reposting call and drains its last turn, so no queued call refers to this
  // test's locals after it returns.
  stop = true;
  platform::RunLoopUntilIdle(1000);
}

TEST_F(EventLoopTest, QueuedCallsRunInTheOrderPosted) {
  std::string order;
  for (char c : std::string("abcdef")) platform::PostToLoop([&order, c] { order += c; });
  platform::RunLoopUntilIdle(1000);
  EXPECT_EQ(order, "abcdef");
}

}  // namespace
