#pragma once
// The conference window's behaviour: an audio/video conversation with one
// user, negotiated over IRC and carried by the desktop's conferencing
// component. The offering end starts the component and waits for the call;
// the accepting end starts it and calls the offerer's address.
#include <functional>
#include <memory>
#include <string>

#include "dcc/conference_controller.h"
#include "dcc/dcc_window.h"

class TDCCConferenceForm : public TDccWindow {
 public:
  // The component is started at once.
  explicit TDCCConferenceForm(std::unique_ptr<TConferenceComponent> component);
  ~TDCCConferenceForm() override;

  void SetTarget(const std::string& nick);
  void SetAddressText(const std::string& text);
  const std::string& Target() const { return target_; }
  const std::string& AddressText() const { return addressText_; }
  std::string Caption() const { return target_ + " - " + addressText_; }
  // The local page the window shows: "conf.html" in the home folder.
  static std::string PagePath();
  // What the status bar says about the call.
  const std::string& StatusText() const { return statusText_; }
  // Calls the offer's address (its decimal text, as received).
  void Call(const std::string& address);
  TConf& Controller() { return *controller_; }

  std::function<void()> OnChanged;

 protected:
  void Closed() override;

 private:
  void Changed();

  std::string target_, addressText_, statusText_;
  std::unique_ptr<TConf> controller_;
};
