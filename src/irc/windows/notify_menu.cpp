/*
 * Builds the notify list's popup for the friends selected when it opened. Every action keeps its
 * own copy of that nick vector, so a later change of selection does not change who it acts on.
 */
#include "irc/windows/notify_menu.h"

#include "irc/protocol/server_link.h"
#include "irc/windows/nick_actions.h"
#include "irc/windows/server_form.h"

TNotifyMenu::TNotifyMenu(TIRCServerLink& link) : link_(link) {}

std::vector<TPopupItem> TNotifyMenu::Items(const std::vector<std::string>& nicks) {
  TPopupItem whois = PopupItem("NotifyWhoIs", "Chi è ?", [this, nicks] { WhoIs(nicks); });
  whois.isDefault = true;

  // The source returns the nicks captured now; it never re-reads the selection at pick time.
  const TNickSource selected = [nicks] { return nicks; };
  std::vector<TPopupItem> items;
  items.push_back(std::move(whois));
  items.push_back(PopupItem("NotifyQuery", "Personale (query)", [this, nicks] { Query(nicks); }));
  items.push_back(CtcpSubmenu(link_, TNickPopup::NotifyList, selected));
  items.push_back(DccSubmenu(link_, TNickPopup::NotifyList, selected));
  return items;
}

void TNotifyMenu::WhoIs(const std::vector<std::string>& nicks) {
  for (const std::string& nick : nicks) link_.Whois(nick, false);
}

void TNotifyMenu::Query(const std::vector<std::string>& nicks) {
  // The query is opened by sending "/QUERY nick" through the server window's SendText, so it goes
  // through the command interpreter just like a typed command.
  for (const std::string& nick : nicks) link_.ServerWindow().SendText("/QUERY " + nick);
}
