/*
 * Builds the query window's popup each time it opens. The Logging check mark reflects the window's
 * state at build time. Ignore, CTCP and DCC read the window's target only when an item is picked,
 * so they act on whoever the partner is at that moment.
 */
#include "irc/windows/query_menus.h"

#include "config/user_database.h"
#include "irc/protocol/whois_performer.h"
#include "irc/windows/nick_actions.h"
#include "irc/windows/user_form.h"

TQueryMenu::TQueryMenu(TIRCServerLink& link, TUserForm& window) : link_(link), window_(window) {}

std::vector<TPopupItem> TQueryMenu::Items() {
  TPopupItem whois = PopupItem("MENU_WhoIs", "Chi è ?", [this] { WhoIs(); });
  whois.isDefault = true;
  TPopupItem logging = PopupItem("MENU_Logging", "Logging", [this] { window_.ToggleLogging(); });
  logging.checkable = true;
  // The check mark is a snapshot taken when the popup is built; picking the item toggles logging
  // through the window.
  logging.checked = window_.IsLogging();

  // Wraps the single current partner as a one-element list, so the shared nick actions run exactly
  // once.
  const TNickSource partner = [this] { return std::vector<std::string>{window_.Target()}; };
  std::vector<TPopupItem> items;
  items.push_back(std::move(whois));
  items.push_back(std::move(logging));
  items.push_back(PopupItem("MENU_Ignore", "Ignora", [this] { UsersList().IgnoreNick(window_.Target()); }));
  items.push_back(CtcpSubmenu(link_, TNickPopup::Query, partner));
  items.push_back(DccSubmenu(link_, TNickPopup::Query, partner));
  return items;
}

// Double click and "Chi è ?" share this path, which hands both the link and the window to
// QueryWhois.
void TQueryMenu::WhoIs() { QueryWhois(link_, window_); }
