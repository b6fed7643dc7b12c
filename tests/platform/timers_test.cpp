/*
 * Tests the timer group TTimers, which most tests drive with explicit millisecond times through
 * Tick, so each expected firing and remaining time follows from the numbers given. The first Tick
 * only records the time. Later ticks fire each enabled timer whose interval has run out, calling
 * OnTimer with the tick time and a firing count. A callback answering true finishes its timer, and
 * the group then removes it. Also covered are the one-shot count-down timer, the resolution floor
 * and platform timer, the shared group of TTimerEx, and the idle command queue.
 */
#include "platform/timers.h"

#include <gtest/gtest.h>

#include <vector>

#include "platform/event_loop.h"
#include "platform/idle_queue.h"
#include "support/test_app.h"

namespace {

// Counts firings; finishes the timer when `finishAt` is reached.
TBaseTimer::Callback Counter(std::vector<std::int64_t>& firedAt, int finishAt = 0) {
  // Answers true only when finishAt is set and the count has reached it; with the default 0 the
  // timer keeps running. firedAt is captured by reference, so it must outlive the timer.
  return [&firedAt, finishAt](TBaseTimer&, std::int64_t now, int count) {
    firedAt.push_back(now);
    return finishAt != 0 && count >= finishAt;
  };
}

}  // namespace

class TimersTest : public ::testing::Test {
 protected:
  void SetUp() override { EnsureQtApp(); }
  // Resolution 100; the tests feed it chosen times through Tick.
  TTimers group{100};
  std::vector<std::int64_t> fired;
};

TEST_F(TimersTest, LateTicksSkipMissedPeriods) {
  TEveryTimer& t = group.NewEveryTimer();
  t.SetInterval(300);
  t.OnTimer = Counter(fired);
  t.SetEnabled(true);
  group.Tick(1000);  // the first tick only records the time
  group.Tick(2000);  // 1000 ms late
  EXPECT_EQ(fired, (std::vector<std::int64_t>{2000}));
  // Due times run 1300, 1600, 1900, 2200 from the first tick at 1000, so the tick at 2000 fires
  // once for the missed ones and leaves 2200 - 2000 = 200.
  EXPECT_EQ(t.Remaining(), 200);
  group.Tick(2100);
  EXPECT_EQ(fired.size(), 1u);
  group.Tick(2200);
  EXPECT_EQ(fired.size(), 2u);
}

// A day without ticks: the timer fires once and keeps its phase, the next
// firing on the next multiple of its interval since it was enabled.
TEST_F(TimersTest, ADayLateTickFiresOnceAndKeepsThePhase) {
  TEveryTimer& t = group.NewEveryTimer();
  t.SetInterval(7);
  t.OnTimer = Counter(fired);
  t.SetEnabled(true);
  group.Tick(1000);
  group.Tick(1000 + 86'400'000);
  EXPECT_EQ(fired.size(), 1u);
  EXPECT_EQ(t.Remaining(), 6);  // 86'400'000 = 7 * 12'342'857 + 1
  group.Tick(1000 + 86'400'005);
  EXPECT_EQ(fired.size(), 1u);
  // 86'400'006 is 7 * 12'342'858, the next multiple of the interval, so it fires here and a whole
  // interval remains.
  group.Tick(1000 + 86'400'006);
  EXPECT_EQ(fired.size(), 2u);
  EXPECT_EQ(t.Remaining(), 7);
}

// Thirty years of missed one-millisecond periods are skipped in one step,
// not counted through one by one (which would not end in any useful time).
TEST_F(TimersTest, MissedPeriodsAreSkippedInOneStep) {
  TEveryTimer& t = group.NewEveryTimer();
  t.SetInterval(1);
  t.OnTimer = Counter(fired);
  t.SetEnabled(true);
  const std::int64_t thirtyYears = 30LL * 365 * 86'400'000;
  group.Tick(1000);
  group.Tick(1000 + thirtyYears);
  // One firing, stamped with the late tick's time, and the next due time one millisecond on.
  EXPECT_EQ(fired, (std::vector<std::int64_t>{1000 + thirtyYears}));
  EXPECT_EQ(t.Remaining(), 1);
}

TEST_F(TimersTest, FinishedTimerGoesAfterThePassOthersStillTick) {
  std::vector<std::int64_t> other;
  TEveryTimer& a = group.NewEveryTimer();
  a.SetInterval(100);
  a.OnTimer = Counter(fired, 1);
  a.SetEnabled(true);
  TEveryTimer& b = group.NewEveryTimer();
  b.SetInterval(100);
  b.OnTimer = Counter(other);
  b.SetEnabled(true);
  group.Tick(1);
  group.Tick(101);
  EXPECT_EQ(fired.size(), 1u);
  EXPECT_EQ(other.size(), 1u);
  // a finished at its first firing (count 1) and was removed after the pass, but b still fired in
  // that same pass.
  EXPECT_EQ(group.Count(), 1);
  group.Tick(201);
  EXPECT_EQ(other.size(), 2u);
}

TEST_F(TimersTest, EnablingTwiceDoesNotRestart) {
  TEveryTimer& t = group.NewEveryTimer();
  t.SetInterval(500);
  t.SetEnabled(true);
  group.Tick(1);
  group.Tick(301);
  // Ticks at 1 and 301 leave 500 - 300 = 200.
  EXPECT_EQ(t.Remaining(), 200);
  t.SetEnabled(true);
  EXPECT_EQ(t.Remaining(), 200);
  t.SetInterval(400);  // a new interval restarts it
  EXPECT_EQ(t.Remaining(), 400);
  // A disabled timer reports 0 remaining, and a new interval does not enable it again.
  t.SetEnabled(false);
  EXPECT_EQ(t.Remaining(), 0);
  t.SetInterval(600);
  EXPECT_EQ(t.Remaining(), 0);
}

TEST_F(TimersTest, CountDownFiresOnceAndIsDestroyed) {
  TCountDownTimer& t = group.NewCountDownTimer();
  t.SetInterval(250);
  int counts = 0;
  t.OnTimer = [&](TBaseTimer&, std::int64_t, int count) {
    counts = count;
    fired.push_back(0);
    return false;
  };
  t.SetEnabled(true);
  group.Tick(1);
  // At 201 only 200 of the 250 ms have passed.
  group.Tick(201);
  EXPECT_TRUE(fired.empty());
  group.Tick(301);
  EXPECT_EQ(fired.size(), 1u);
  // It fired at 301 with count 1 and left the group although its callback answered false.
  EXPECT_EQ(counts, 1);
  EXPECT_EQ(group.Count(), 0);
}

TEST_F(TimersTest, CallbackMayDestroyAnotherTimerOfTheSamePass) {
  TEveryTimer& victim = group.NewEveryTimer();
  TEveryTimer& killer = group.NewEveryTimer();
  victim.SetInterval(100);
  killer.SetInterval(100);
  std::vector<std::int64_t> victimFired;
  victim.OnTimer = Counter(victimFired);
  killer.OnTimer = [&](TBaseTimer&, std::int64_t, int) {
    group.Destroy(&victim);
    return false;
  };
  killer.SetEnabled(true);
  victim.SetEnabled(true);
  group.Tick(1);
  group.Tick(101);  // victim fires first in list order, then is destroyed
  group.Tick(201);
  EXPECT_EQ(victimFired.size(), 1u);
  // At 201 the destroyed victim no longer fires, so it keeps its single firing and only killer
  // stays in the group.
  EXPECT_EQ(group.Count(), 1);
}

TEST_F(TimersTest, ResolutionHasAFloorAndThePlatformTimerRuns) {
  TTimers fine(5);
  // A requested 5 ms is raised to 10.
  EXPECT_EQ(fine.Resolution(), 10);
  EXPECT_FALSE(fine.PlatformTimerRunning());
  TEveryTimer& t = fine.NewEveryTimer();
  // The platform timer starts with the group's first timer, not with the group.
  EXPECT_TRUE(fine.PlatformTimerRunning());
  t.SetInterval(30);
  t.OnTimer = Counter(fired);
  t.SetEnabled(true);
  // Here the real loop drives the ticks: two firings of a 30 ms timer must come within three
  // seconds.
  EXPECT_TRUE(platform::RunLoopUntil([&] { return fired.size() >= 2; }, 3000));
}

TEST_F(TimersTest, TimerExFiresOnItsSharedGroupTicks) {
  TTimerEx timer;
  int fires = 0;
  timer.SetInterval(2500);
  timer.SetOnTimer([&](TTimerEx&) { ++fires; });
  TTimers* shared = TTimerEx::SharedGroup();
  ASSERT_NE(shared, nullptr);
  // With resolution 1000, 2500 ms takes three ticks after the first; at 2001 only 2000 ms have
  // passed.
  EXPECT_EQ(shared->Resolution(), 1000);
  shared->Tick(1);
  shared->Tick(1001);
  shared->Tick(2001);
  EXPECT_EQ(fires, 0);
  shared->Tick(3001);  // the third tick
  EXPECT_EQ(fires, 1);
  timer.SetEnabled(false);
  shared->Tick(9001);
  EXPECT_EQ(fires, 1);
}

TEST(TimerExTest, SharedGroupLivesWithItsComponents) {
  EnsureQtApp();
  // The shared group exists only while a TTimerEx does, and each adds one timer to it.
  EXPECT_EQ(TTimerEx::SharedGroup(), nullptr);
  {
    TTimerEx a, b;
    EXPECT_NE(TTimerEx::SharedGroup(), nullptr);
    EXPECT_EQ(TTimerEx::SharedGroup()->Count(), 2);
  }
  EXPECT_EQ(TTimerEx::SharedGroup(), nullptr);
}

namespace {

// Appends its id to a shared log when run, so tests see which commands ran and in what order.
struct Recorder : TIdleCommand {
  Recorder(std::vector<int>& log, int id) : log(log), id(id) {}
  void Execute() override { log.push_back(id); }
  std::vector<int>& log;
  int id;
};

}  // namespace

TEST(IdleQueueTest, SixteenCommandsPerIdleTurnInOrder) {
  TCommandList queue;
  std::vector<int> log;
  for (int i = 0; i < 20; ++i) queue.Add(std::make_unique<Recorder>(log, i));
  // At most 16 commands run per call, oldest first, and the call answers how many ran.
  EXPECT_EQ(queue.ExecutePending(), 16);
  EXPECT_EQ(log.size(), 16u);
  EXPECT_EQ(log.front(), 0);
  EXPECT_EQ(log.back(), 15);
  EXPECT_EQ(queue.ExecutePending(), 4);
  EXPECT_EQ(log.back(), 19);
  EXPECT_FALSE(queue.HasPending());
}

namespace {

// Calls ExecuteOne on its own queue from inside Execute, as a command that pumps events would
// reach the queue again.
struct Reentrant : TIdleCommand {
  Reentrant(TCommandList& queue, bool& nestedRan) : queue(queue), nestedRan(nestedRan) {}
  void Execute() override { nestedRan = queue.ExecuteOne(); }
  TCommandList& queue;
  bool& nestedRan;
};

}  // namespace

TEST(IdleQueueTest, ACommandThatPumpsEventsDoesNotRunTheNextInsideItself) {
  TCommandList queue;
  bool nestedRan = true;
  std::vector<int> log;
  queue.Add(std::make_unique<Reentrant>(queue, nestedRan));
  queue.Add(std::make_unique<Recorder>(log, 1));
  EXPECT_TRUE(queue.ExecuteOne());
  // The nested call ran nothing, so the second command is still queued.
  EXPECT_FALSE(nestedRan);
  EXPECT_EQ(queue.Count(), 1u);
}
