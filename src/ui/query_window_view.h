#pragma once
// The query window: the private conversation with one person.
#include "ui/chat_window_view.h"

class TUserForm;

class TQueryWindowView : public TChatWindowView {
  Q_OBJECT
 public:
  explicit TQueryWindowView(TUserForm& form);
  ~TQueryWindowView() override;
  void Detach() override;

 private:
  TUserForm* query_;
};
