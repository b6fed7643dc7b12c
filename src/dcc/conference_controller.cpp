/*
 * Follows one conference through the component's callbacks. call_ and conference_ record which
 * component object is live, and active_ records whether either is running. Call and Leave do
 * nothing unless Initialize succeeded. Every way to an end clears the flags and sends kEnded, and
 * the window hears only through OnMessage.
 */
#include "dcc/conference_controller.h"

#include "irc/desktop_port/installed_desktop.h"

namespace {

enum CallState { kRinging = 2, kAccepted = 5, kRejected = 6 };
constexpr int kConferenceIdle = 0;
constexpr int kVideoChannel = 4;

}  // namespace

TConf::TConf(std::unique_ptr<TConferenceComponent> component) : component_(std::move(component)) {}

TConf::~TConf() {
  // Destruction hangs up whatever is still open, and a window that still has OnMessage set hears
  // kEnded.
  if (call_ || conference_) Leave();
}

bool TConf::Initialize() {
  // A null component counts as unusable, and both kinds of failure show the same error box.
  usable_ = component_ && component_->Initialize(*this);
  if (!usable_) UIServices().ErrorBox("This sample needs Windows Netmeeting 3.0");
  return usable_;
}

void TConf::Call(const std::string& address) {
  if (!usable_) return;
  // On failure only call_ is reset: active_ and conference_ keep their values, and the window is
  // not told.
  if (!component_->CreateCall(address)) call_ = false;  // a call object it made is let go
}

void TConf::Leave() {
  if (!usable_) return;
  // Only one of the two is asked, and a live call object wins. The flags are cleared and kEnded is
  // sent even when neither was set.
  if (call_) component_->CancelCall();
  else if (conference_) component_->LeaveConference();
  call_ = false;
  conference_ = false;
  active_ = false;
  Tell(kEnded);
}

void TConf::ConferenceCreated() {
  conference_ = true;
  active_ = true;
  Tell(kConferenceStarted);
}

void TConf::CallCreated() {
  call_ = true;
  active_ = true;
  Tell(kCallStarted);
}

void TConf::CallStateChanged(int state) {
  switch (state) {
    // A ringing call is answered at once, and no question is put at this point.
    case kRinging: component_->AcceptCall(); return;
    case kAccepted: call_ = false; return;  // the conference goes on without the call object
    case kRejected:
      call_ = false;
      conference_ = false;
      active_ = false;
      Tell(kEnded);
      return;
    default: return;
  }
}

void TConf::ConferenceStateChanged(int state) {
  if (state != kConferenceIdle) return;
  conference_ = false;
  active_ = false;
  Tell(kEnded);
}

void TConf::ChannelAdded(int type, bool incoming) {
  if (type != kVideoChannel) return;
  // The property numbers and values are passed as they stand; the last one is set only for a
  // channel this end started.
  component_->SetVideoProperty(7, 1);
  component_->SetVideoProperty(2, 100);
  component_->SetVideoProperty(5, 1);
  component_->SetVideoProperty(6, 1);
  if (!incoming) component_->SetVideoProperty(1, 0);
}

// Does nothing when the window has not set OnMessage or has cleared it.
void TConf::Tell(Message message) {
  if (OnMessage) OnMessage(message);
}
