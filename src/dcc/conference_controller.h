#pragma once
// The conference controller: starts the conferencing component, places the
// call, follows the call and the conference through the component's
// notifications, and leaves. It tells its window when a call or a
// conference starts or ends.
#include <functional>
#include <memory>
#include <string>

#include "dcc/conference_component.h"

class TConf : public TConferenceEvents {
 public:
  // What the window is told.
  enum Message { kCallStarted = 1135, kConferenceStarted = 1136, kEnded = 1137 };

  explicit TConf(std::unique_ptr<TConferenceComponent> component);
  ~TConf() override;

  // False (after the "Wrong Version" box) when the component cannot serve.
  bool Initialize();
  bool Usable() const { return usable_; }
  void Call(const std::string& address);
  void Leave();

  bool Active() const { return active_; }
  bool HasCall() const { return call_; }
  bool HasConference() const { return conference_; }
  std::function<void(Message)> OnMessage;

  void ConferenceCreated() override;
  void CallCreated() override;
  void CallStateChanged(int state) override;
  void ConferenceStateChanged(int state) override;
  void ChannelAdded(int type, bool incoming) override;

 private:
  void Tell(Message message);

  std::unique_ptr<TConferenceComponent> component_;
  bool usable_ = false;
  bool active_ = false;
  bool call_ = false;
  bool conference_ = false;
};
