#pragma once
// The query window: the private conversation with one person, the who-is
// panel above it, the popup of the conversation, and a double click on the
// conversation for "Chi è ?".
#include <memory>

#include "ui/windows/chat_window_view.h"

class QMenu;
class TQueryMenu;
class TUserForm;
class TWhoisPanelView;

class TQueryWindowView : public TChatWindowView {
  Q_OBJECT
 public:
  explicit TQueryWindowView(TUserForm& form);
  ~TQueryWindowView() override;
  void Detach() override;

  TWhoisPanelView* WhoisPanel() const { return whois_; }
  // The popup as it would open now (the caller owns it).
  QMenu* MakePopup();

 private:
  TUserForm* query_;
  std::unique_ptr<TQueryMenu> menu_;
  TWhoisPanelView* whois_;
};
