/*
 * Creates the Qt window for each kind of DCC form and wraps it in the view that owns showing and
 * releasing it; the chat window goes into a TQtFormView, the other three into a TQtDccView.
 */
#include "ui/dcc/qt_dcc_window_factory.h"

#include "ui/dcc/dcc_chat_window_view.h"
#include "ui/dcc/dcc_conference_window_view.h"
#include "ui/dcc/dcc_transfer_window_view.h"

std::unique_ptr<TFormView> TQtDccWindowFactory::CreateView(TDCCRecvForm& form) {
  return std::make_unique<TQtDccView>(new TDccReceiveWindowView(form));
}

std::unique_ptr<TFormView> TQtDccWindowFactory::CreateView(TDCCSendForm& form) {
  return std::make_unique<TQtDccView>(new TDccSendWindowView(form));
}

std::unique_ptr<TFormView> TQtDccWindowFactory::CreateView(TDCCChatForm& form) {
  return std::make_unique<TQtFormView>(new TDccChatWindowView(form));
}

std::unique_ptr<TFormView> TQtDccWindowFactory::CreateView(TDCCConferenceForm& form) {
  return std::make_unique<TQtDccView>(new TDccConferenceWindowView(form));
}
