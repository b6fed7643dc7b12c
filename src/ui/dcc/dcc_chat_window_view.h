#pragma once
// The DCC chat window: a conversation window whose input line shows only
// while the connection stands; otherwise a label says what it is waiting
// for or what ended it.
#include "ui/windows/chat_window_view.h"

class QLabel;
class TDCCChatForm;

class TDccChatWindowView : public TChatWindowView {
  Q_OBJECT
 public:
  explicit TDccChatWindowView(TDCCChatForm& form);
  ~TDccChatWindowView() override;
  void Detach() override;
  QLabel* WaitingLabel() const { return waiting_; }

 private:
  void RefreshConnection();

  TDCCChatForm* chat_;
  QLabel* waiting_;
};
