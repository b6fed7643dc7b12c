#pragma once
// The pixels of the DCC windows: the DCC module makes each window's
// behaviour and asks the desktop for its view here.
#include <memory>

#include "irc/desktop_port/form_view.h"

class TDCCRecvForm;
class TDCCSendForm;
class TDCCChatForm;
class TDCCConferenceForm;

class TDccWindowFactory {
 public:
  virtual ~TDccWindowFactory() = default;
  // Null for behaviour only.
  virtual std::unique_ptr<TFormView> CreateView(TDCCRecvForm&) { return nullptr; }
  virtual std::unique_ptr<TFormView> CreateView(TDCCSendForm&) { return nullptr; }
  virtual std::unique_ptr<TFormView> CreateView(TDCCChatForm&) { return nullptr; }
  virtual std::unique_ptr<TFormView> CreateView(TDCCConferenceForm&) { return nullptr; }
};
