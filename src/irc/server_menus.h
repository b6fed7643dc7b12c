#pragma once
// The popup of the server window's notify list ("Amici connessi"): who-is,
// a private conversation, CTCP and DCC, each done once for every selected
// friend. All items are always enabled.
#include <string>
#include <string_view>
#include <vector>

#include "irc/popup_items.h"

class TIRCServerLink;

class TNotifyMenu {
 public:
  explicit TNotifyMenu(TIRCServerLink& link);

  std::vector<TPopupItem> Items() const;
  // Runs the item with that name for each nick, in order; an unknown or
  // hidden name does nothing.
  void Run(std::string_view name, const std::vector<std::string>& nicks);
  // "Chi è ?", also what a double click on the list does.
  void WhoIs(const std::vector<std::string>& nicks) { Run("NotifyWhoIs", nicks); }

 private:
  TIRCServerLink& link_;
};
