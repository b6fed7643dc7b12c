/*
 * Wraps a TConf for a conference window. Controller messages become status texts, and every change
 * of target, address or status fires OnChanged so the view can follow. The status starts as the
 * waiting text only when the component initialized; otherwise it stays empty.
 */
#include "dcc/dcc_conference_form.h"

#include "config/home.h"
#include "dcc/dcc_texts.h"

TDCCConferenceForm::TDCCConferenceForm(std::unique_ptr<TConferenceComponent> component)
    : controller_(std::make_unique<TConf>(std::move(component))) {
  controller_->OnMessage = [this](TConf::Message message) {
    // Any message other than the two start messages maps to the ended text.
    statusText_ = message == TConf::kCallStarted         ? dcc_texts::kCallStarted
                  : message == TConf::kConferenceStarted ? dcc_texts::kConferenceStarted
                                                          : dcc_texts::kConferenceEnded;
    Changed();
  };
  if (controller_->Initialize()) statusText_ = dcc_texts::kWaitingForCall;
}

TDCCConferenceForm::~TDCCConferenceForm() { DropView(); }

void TDCCConferenceForm::SetTarget(const std::string& nick) {
  target_ = nick;
  Changed();
}

void TDCCConferenceForm::SetAddressText(const std::string& text) {
  addressText_ = text;
  Changed();
}

std::string TDCCConferenceForm::PagePath() { return HomeFolder() + "conf.html"; }

void TDCCConferenceForm::Call(const std::string& address) {
  // With an unusable component nothing happens, and the status stays as it was.
  if (!controller_->Usable()) return;
  controller_->Call(address);
  // The status is set whether or not CreateCall placed the call, because TConf::Call returns
  // nothing.
  statusText_ = dcc_texts::kCallHandedOver;
  Changed();
}

void TDCCConferenceForm::Closed() {
  // OnMessage is cleared first, so leaving here neither changes the status text nor calls
  // OnChanged on a closing window.
  controller_->OnMessage = nullptr;
  if (controller_->HasCall() || controller_->HasConference()) controller_->Leave();
}

void TDCCConferenceForm::Changed() {
  if (OnChanged) OnChanged();
}
