/*
 * Declares one CreateView overload per DCC form kind, each returning the view that owns that
 * form's new Qt window.
 */
#pragma once
// Qt windows for the DCC windows.
#include "irc/desktop_port/dcc_window_factory.h"

class TQtDccWindowFactory : public TDccWindowFactory {
 public:
  std::unique_ptr<TFormView> CreateView(TDCCRecvForm& form) override;
  std::unique_ptr<TFormView> CreateView(TDCCSendForm& form) override;
  std::unique_ptr<TFormView> CreateView(TDCCChatForm& form) override;
  std::unique_ptr<TFormView> CreateView(TDCCConferenceForm& form) override;
};
