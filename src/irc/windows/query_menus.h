#pragma once
// The popup of a query window's conversation ("Chi è ?", logging, ignore,
// CTCP and DCC about the partner). The partner is always the window's
// target at the moment the item is picked.
#include <vector>

#include "irc/windows/popup_items.h"

class TIRCServerLink;
class TUserForm;

class TQueryMenu {
 public:
  TQueryMenu(TIRCServerLink& link, TUserForm& window);

  // The items as the popup shows them now: "Logging" checked while logging.
  std::vector<TPopupItem> Items();
  // "Chi è ?", also what a double click on the conversation does.
  void WhoIs();

 private:
  TIRCServerLink& link_;
  TUserForm& window_;
};
