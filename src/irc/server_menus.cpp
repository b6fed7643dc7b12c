/*
 * Builds the notify list's popup from the table kItems and runs a picked item once for each
 * selected nick. Items() copies every row, hidden ones included, with only the who-is row as the
 * default. Run() finds the row by name, skips hidden rows, then applies its action to each nick in
 * the order given. Rows of kind Nick go to RunNickAction with their nickAction.
 */
#include "irc/server_menus.h"

#include "irc/nick_actions.h"
#include "irc/server_form.h"
#include "irc/server_link.h"

namespace {

enum class TNotifyAction { WhoIs, Query, Nick };

// A row: name is matched by Run; visible false lists the row but Run ignores it; nickAction is
// read only for Nick rows.
struct TNotifyItem {
  const char* name;
  const char* caption;
  const char* submenu;
  bool visible;
  TNotifyAction action;
  TNickAction nickAction;
};

// As in the query window, the whiteboard and the game stay hidden.
constexpr TNotifyItem kItems[] = {
    {"NotifyWhoIs", "Chi è ?", "", true, TNotifyAction::WhoIs, {}},
    {"NotifyQuery", "Personale (query)", "", true, TNotifyAction::Query, {}},
    {"NotifyCtcpPing", "Ping", "CTCP", true, TNotifyAction::Nick, TNickAction::CtcpPing},
    {"NotifyCtcpVersion", "Version", "CTCP", true, TNotifyAction::Nick, TNickAction::CtcpVersion},
    {"NotifyCtcpFinger", "Finger", "CTCP", true, TNotifyAction::Nick, TNickAction::CtcpFinger},
    {"NotifyCtcpTime", "Time", "CTCP", true, TNotifyAction::Nick, TNickAction::CtcpTime},
    {"NotifyCtcpClientInfo", "Client info", "CTCP", true, TNotifyAction::Nick, TNickAction::CtcpClientInfo},
    {"NotifyCtcpUserInfo", "User info", "CTCP", true, TNotifyAction::Nick, TNickAction::CtcpUserInfo},
    {"NotifyDCCSend", "Spedisci file...", "DCC", true, TNotifyAction::Nick, TNickAction::DccSend},
    {"NotifyDCCChat", "Richiedi comunicazione", "DCC", true, TNotifyAction::Nick, TNickAction::DccChat},
    {"NotifyDCCWBoard", "Richiedi lavagna", "DCC", false, TNotifyAction::Nick, TNickAction::DccWBoard},
    {"NotifyDCCGame", "Gioca a Master Mind", "DCC", false, TNotifyAction::Nick, TNickAction::DccMMind},
    {"NotifyDCCConf", "Chat Audio/Video", "DCC", true, TNotifyAction::Nick, TNickAction::DccConference},
};

}  // namespace

TNotifyMenu::TNotifyMenu(TIRCServerLink& link) : link_(link) {}

std::vector<TPopupItem> TNotifyMenu::Items() const {
  std::vector<TPopupItem> items;
  for (const TNotifyItem& item : kItems) {
    TPopupItem shown{item.name, item.caption, item.submenu, item.visible};
    shown.isDefault = item.action == TNotifyAction::WhoIs;
    items.push_back(std::move(shown));
  }
  return items;
}

// An empty nicks vector still finds the row but acts on no one.
void TNotifyMenu::Run(std::string_view name, const std::vector<std::string>& nicks) {
  for (const TNotifyItem& item : kItems) {
    if (name != item.name || !item.visible) continue;
    // With nicks {"a", "b"} and "NotifyCtcpPing", RunNickAction runs twice, for "a" then "b".
    for (const std::string& nick : nicks) {
      switch (item.action) {
        case TNotifyAction::WhoIs: link_.Whois(nick, false); break;
        // Sent as if typed in the server window, so for "bob" the command text is "/QUERY bob".
        case TNotifyAction::Query: link_.ServerWindow().SendText("/QUERY " + nick); break;
        case TNotifyAction::Nick: RunNickAction(link_, item.nickAction, nick); break;
      }
    }
    return;
  }
}
