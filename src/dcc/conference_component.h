#pragma once
// What a conference asks of the desktop's conferencing component, and what
// the component tells back. The component carries all media; the program
// only starts it, places or answers calls, and leaves.
#include <string>

// Calls the component makes on its controller, on the UI thread.
class TConferenceEvents {
 public:
  virtual ~TConferenceEvents() = default;
  virtual void ConferenceCreated() = 0;
  virtual void CallCreated() = 0;
  // 2 ringing, 5 accepted, 6 rejected; others mean nothing here.
  virtual void CallStateChanged(int state) = 0;
  // 0 idle; others mean nothing here.
  virtual void ConferenceStateChanged(int state) = 0;
  // A media channel joined the conference; type 4 is video.
  virtual void ChannelAdded(int type, bool incoming) = 0;
};

class TConferenceComponent {
 public:
  virtual ~TConferenceComponent() = default;
  // False when the component is missing or too old.
  virtual bool Initialize(TConferenceEvents& events) = 0;
  // False when the call could not be placed.
  virtual bool CreateCall(const std::string& address) = 0;
  virtual void AcceptCall() = 0;
  virtual void CancelCall() = 0;
  virtual void LeaveConference() = 0;
  virtual void SetVideoProperty(int property, int value) = 0;
};

// The stand-in this desktop has: a call is the peer's "callto:" address
// handed to whatever program the desktop opens such addresses with.
class TDesktopCallComponent : public TConferenceComponent {
 public:
  bool Initialize(TConferenceEvents&) override { return true; }
  bool CreateCall(const std::string& address) override;
  void AcceptCall() override {}
  void CancelCall() override {}
  void LeaveConference() override {}
  void SetVideoProperty(int, int) override {}
};
