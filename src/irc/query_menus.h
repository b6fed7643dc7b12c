#pragma once
// The popup of a query window's conversation ("Chi è ?", logging, ignore,
// CTCP and DCC about the partner) as items the view shows, and what each
// item does. The partner is always the window's target at the moment the
// item is picked.
#include <string>
#include <string_view>
#include <vector>

#include "irc/popup_items.h"

class TChatForm;
class TIRCServerLink;
class TUserForm;

class TQueryMenu {
 public:
  TQueryMenu(TIRCServerLink& link, TUserForm& window);

  // The items as the popup shows them now: "Logging" checked while logging.
  std::vector<TPopupItem> Items() const;
  // Runs the item with that name; an unknown or hidden name does nothing.
  void Run(std::string_view name);
  // "Chi è ?", also what a double click on the conversation does.
  void WhoIs();

 private:
  TIRCServerLink& link_;
  TUserForm& window_;
};

// The link of a conversation window: windows see their link only through
// its window interface, but every link a window is given is a server link.
TIRCServerLink& ServerLinkOf(TChatForm& window);
