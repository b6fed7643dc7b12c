#pragma once
// The popup of the server window's notify list ("Amici connessi"): who-is,
// a private conversation, CTCP and DCC, each done once for every friend
// selected when the popup opened. All items are always enabled.
#include <string>
#include <vector>

#include "irc/windows/popup_items.h"

class TIRCServerLink;

class TNotifyMenu {
 public:
  explicit TNotifyMenu(TIRCServerLink& link);

  // The items acting on `nicks`, in order.
  std::vector<TPopupItem> Items(const std::vector<std::string>& nicks);
  // "Chi è ?", also what a double click on the list does.
  void WhoIs(const std::vector<std::string>& nicks);
  // "Personale (query)".
  void Query(const std::vector<std::string>& nicks);

 private:
  TIRCServerLink& link_;
};
