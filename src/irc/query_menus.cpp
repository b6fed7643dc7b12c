/*
 * Builds the query window's popup from the single table kItems and dispatches a pick back through
 * that same table by item name, so the shown order and what runs stay in step. Items() turns each
 * row into a TPopupItem: only the who-is row is the default, and only the logging row is
 * checkable, its check read from the window on every call. Run() acts on the window's current
 * target through the server link.
 */
#include "irc/query_menus.h"

#include "config/user_database.h"
#include "irc/nick_actions.h"
#include "irc/server_link.h"
#include "irc/user_form.h"
#include "irc/whois_performer.h"

namespace {

// Rows of kind Nick hand their nickAction to RunNickAction; the other three kinds are handled in
// Run itself.
enum class TQueryAction { WhoIs, Logging, Ignore, Nick };

// One popup row: name is what Run matches against, visible false keeps the row in Items() but
// makes Run ignore it, and nickAction is read only for Nick rows ({} elsewhere).
struct TQueryItem {
  const char* name;
  const char* caption;
  const char* submenu;
  bool visible;
  TQueryAction action;
  TNickAction nickAction;
};

// The whiteboard and the Master Mind game have no counterpart on the other
// side any more; their items stay, hidden, so the menu keeps its shape.
constexpr TQueryItem kItems[] = {
    {"MENU_WhoIs", "Chi è ?", "", true, TQueryAction::WhoIs, {}},
    {"MENU_Logging", "Logging", "", true, TQueryAction::Logging, {}},
    {"MENU_Ignore", "Ignora", "", true, TQueryAction::Ignore, {}},
    {"CTCP_Ping", "Ping", "CTCP", true, TQueryAction::Nick, TNickAction::CtcpPing},
    {"CTCP_Version", "Version", "CTCP", true, TQueryAction::Nick, TNickAction::CtcpVersion},
    {"CTCP_Finger", "Finger", "CTCP", true, TQueryAction::Nick, TNickAction::CtcpFinger},
    {"CTCP_Time", "Time", "CTCP", true, TQueryAction::Nick, TNickAction::CtcpTime},
    {"CTCP_ClientInfo", "Client Info", "CTCP", true, TQueryAction::Nick, TNickAction::CtcpClientInfo},
    {"CTCP_UserInfo", "User Info", "CTCP", true, TQueryAction::Nick, TNickAction::CtcpUserInfo},
    {"DCC_SendFile", "Spedisci file...", "DCC", true, TQueryAction::Nick, TNickAction::DccSend},
    {"DCC_InitiateChat", "Richiedi comunicazione", "DCC", true, TQueryAction::Nick, TNickAction::DccChat},
    {"DCC_InitiateWBoard", "Richiedi lavagna", "DCC", false, TQueryAction::Nick, TNickAction::DccWBoard},
    {"DCC_InitiateMMind", "Gioca a Master Mind", "DCC", false, TQueryAction::Nick, TNickAction::DccMMind},
    {"DCC_InitiateConf", "Chat Audio/Video", "DCC", true, TQueryAction::Nick, TNickAction::DccConference},
};

}  // namespace

TQueryMenu::TQueryMenu(TIRCServerLink& link, TUserForm& window) : link_(link), window_(window) {}

std::vector<TPopupItem> TQueryMenu::Items() const {
  std::vector<TPopupItem> items;
  for (const TQueryItem& item : kItems) {
    TPopupItem shown{item.name, item.caption, item.submenu, item.visible};
    shown.isDefault = item.action == TQueryAction::WhoIs;
    if (item.action == TQueryAction::Logging) {
      shown.checkable = true;
      // Read each time Items() runs, so a popup built after a toggle shows the new state.
      shown.checked = window_.IsLogging();
    }
    items.push_back(std::move(shown));
  }
  return items;
}

void TQueryMenu::Run(std::string_view name) {
  for (const TQueryItem& item : kItems) {
    // A hidden name matches nothing, so picking "DCC_InitiateWBoard" does nothing at all.
    if (name != item.name || !item.visible) continue;
    // Taken at the moment of the pick, so a change of the window's target since the popup was
    // built is honoured.
    const std::string nick = window_.Target();
    switch (item.action) {
      case TQueryAction::WhoIs: WhoIs(); break;
      case TQueryAction::Logging: window_.ToggleLogging(); break;
      case TQueryAction::Ignore: UsersList().IgnoreNick(nick); break;
      case TQueryAction::Nick: RunNickAction(link_, item.nickAction, nick); break;
    }
    // Names are unique in kItems, so the first match ends the search.
    return;
  }
}

void TQueryMenu::WhoIs() { QueryWhois(link_, window_); }

TIRCServerLink& ServerLinkOf(TChatForm& window) { return static_cast<TIRCServerLink&>(*window.GetLink()); }
