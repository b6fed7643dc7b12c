/*
 * Declares a factory that overrides the engine's DCC window factory, with one CreateView overload
 * for each of the four DCC form types.
 */
#pragma once
// Qt windows for the DCC windows.
#include "dcc/dcc_window.h"

class TQtDccWindowFactory : public TDccWindowFactory {
 public:
  TQtDccWindowFactory();
  ~TQtDccWindowFactory() override;
  std::unique_ptr<TFormView> CreateView(TDCCRecvForm& form) override;
  std::unique_ptr<TFormView> CreateView(TDCCSendForm& form) override;
  std::unique_ptr<TFormView> CreateView(TDCCChatForm& form) override;
  std::unique_ptr<TFormView> CreateView(TDCCConferenceForm& form) override;
};
