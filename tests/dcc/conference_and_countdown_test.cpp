// The conference controller driven through the notifications a
// conferencing component sends, and the clock of the file confirmation.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "dcc/conference_controller.h"
#include "dcc/decline_countdown.h"
#include "irc/desktop_port/installed_desktop.h"
#include "support/dcc_test_windows.h"

namespace {

struct ConferenceFixture : ::testing::Test {
  std::vector<std::string> calls;
  std::vector<int> messages;
  // The recording component appends each call it receives to calls, so tests compare exact call
  // sequences.
  TConf conf{std::make_unique<RecordingConferenceComponent>(calls)};
  void SetUp() override {
    RecordedUIServices().Reset();
    // Every message the controller emits is kept in order.
    conf.OnMessage = [this](TConf::Message m) { messages.push_back(m); };
    ASSERT_TRUE(conf.Initialize());
    // Initialize makes calls of its own; clearing leaves only the ones the state machine makes
    // later.
    calls.clear();  // what follows is the state machine's
  }
};

TEST_F(ConferenceFixture, AnsweredCallBecomesAConferenceUntilItGoesIdle) {
  conf.Call("2130706433");
  // CallCreated alone makes the controller active.
  conf.CallCreated();
  EXPECT_TRUE(conf.Active());
  conf.CallStateChanged(2);  // ringing: answered at once
  conf.ConferenceCreated();
  conf.CallStateChanged(5);  // accepted: the call object goes, the conference stays
  EXPECT_FALSE(conf.HasCall());
  EXPECT_TRUE(conf.HasConference());
  conf.ConferenceStateChanged(1);  // not idle: nothing
  EXPECT_TRUE(conf.Active());
  conf.ConferenceStateChanged(0);
  EXPECT_FALSE(conf.Active());
  // The call is answered by AcceptCall, and no other component call follows during the conference.
  EXPECT_EQ(calls, (std::vector<std::string>{"CreateCall 2130706433", "AcceptCall"}));
  EXPECT_EQ(messages, (std::vector<int>{TConf::kCallStarted, TConf::kConferenceStarted, TConf::kEnded}));
}

TEST_F(ConferenceFixture, RejectedCallEndsEverything) {
  conf.CallCreated();
  conf.ConferenceCreated();
  // A call state of 6 drops the call and also the conference created before it.
  conf.CallStateChanged(6);
  EXPECT_FALSE(conf.Active());
  EXPECT_FALSE(conf.HasCall());
  EXPECT_FALSE(conf.HasConference());
  EXPECT_EQ(messages.back(), TConf::kEnded);
}

TEST_F(ConferenceFixture, LeavingCancelsACallElseLeavesTheConference) {
  conf.CallCreated();
  // With a call open, Leave cancels it; later, with only a conference, Leave leaves the
  // conference.
  conf.Leave();
  conf.ConferenceCreated();
  conf.Leave();
  EXPECT_EQ(calls, (std::vector<std::string>{"CancelCall", "LeaveConference"}));
  EXPECT_FALSE(conf.Active());
}

TEST_F(ConferenceFixture, VideoChannelsAreTuned) {
  conf.ChannelAdded(1, false);  // audio: nothing
  conf.ChannelAdded(4, true);
  EXPECT_EQ(calls, (std::vector<std::string>{"7=1", "2=100", "5=1", "6=1"}));
  calls.clear();
  conf.ChannelAdded(4, false);  // the local picture also turns 1 off
  EXPECT_EQ(calls, (std::vector<std::string>{"7=1", "2=100", "5=1", "6=1", "1=0"}));
}

TEST(ConferenceTest, AMissingComponentSaysSoAndStaysUnusable) {
  RecordedUIServices().Reset();
  std::vector<std::string> calls;
  // The false argument makes the recording component unavailable, so Initialize must fail.
  TConf conf(std::make_unique<RecordingConferenceComponent>(calls, false));
  EXPECT_FALSE(conf.Initialize());
  EXPECT_EQ(RecordedUIServices().errorBoxes, std::vector<std::string>{"This sample needs Windows Netmeeting 3.0"});
  conf.Call("2130706433");
  // After a failed Initialize, Call reaches nothing.
  EXPECT_TRUE(calls.empty());
}

TEST(DeclineCountdownTest, DeclinesAfterTheSecondsUnlessSuspendedOrOff) {
  // Enabled with 60 seconds: Tick returns true only on the tick that uses up the last second.
  TDeclineCountdown clock(true, 60);
  for (int i = 0; i < 59; ++i) ASSERT_FALSE(clock.Tick());
  clock.Suspend();  // the folder browser is open
  // Suspended, ticks do not count down.
  for (int i = 0; i < 100; ++i) ASSERT_FALSE(clock.Tick());
  clock.Resume();  // and starts over
  // Resume starts again from the full 60 seconds, not from the point where it was suspended.
  EXPECT_EQ(clock.SecondsLeft(), 60);
  for (int i = 0; i < 59; ++i) ASSERT_FALSE(clock.Tick());
  EXPECT_TRUE(clock.Tick());
  EXPECT_FALSE(clock.Tick());  // declined once only

  TDeclineCountdown off(false, 60);
  // A countdown built disabled never declines.
  for (int i = 0; i < 100; ++i) ASSERT_FALSE(off.Tick());
}

}  // namespace
