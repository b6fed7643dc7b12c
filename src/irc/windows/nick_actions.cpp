/*
 * Turns each per-person action into a line sent over the link: a CTCP request, or a DCC offer
 * handed to DccDesk. The two submenu builders each keep a static table of rows that give every
 * action a name and caption per popup. Items turns those rows into popup items. Each item calls
 * the nick source only when it is picked, then runs RunNickAction once for each nick it returns.
 */
#include "irc/windows/nick_actions.h"

#include <span>

#include "irc/protocol/dcc_desk.h"
#include "irc/protocol/server_link.h"

namespace {

// `name` serves the nick list and the query popup, and `notifyName` the notify list. `caption`
// serves the nick list and the notify list, and `queryCaption` the query popup.
struct TNickActionRow {
  TNickAction action;
  const char* name;
  const char* notifyName;
  const char* caption;
  const char* queryCaption;
};

// The action lambda holds `link` by reference, so the link must outlive the items. It holds its
// own copy of the `nicks` function, so the caller's source object may go away once the items are
// built.
std::vector<TPopupItem> Items(TIRCServerLink& link, std::span<const TNickActionRow> rows, TNickPopup popup,
                              const TNickSource& nicks, bool enabled) {
  std::vector<TPopupItem> items;
  for (const TNickActionRow& row : rows) {
    const TNickAction action = row.action;
    TPopupItem item = PopupItem(
        popup == TNickPopup::NotifyList ? row.notifyName : row.name,
        popup == TNickPopup::Query ? row.queryCaption : row.caption,
        [&link, action, nicks] {
          for (const std::string& nick : nicks()) RunNickAction(link, action, nick);
        },
        enabled);
    // Hidden items are still built and still carry their names, so FindPopupItem finds them and
    // the submenu keeps all five positions.
    item.visible = action != TNickAction::DccWBoard && action != TNickAction::DccMMind;
    items.push_back(std::move(item));
  }
  return items;
}

}  // namespace

// Ping goes through SendCtcpPing; the other CTCP actions pass their upper-case keyword to
// SendCtcp. For example, CtcpTime for "bob" calls SendCtcp("bob", "TIME"). DCC actions call Offer
// with a kind word and an empty final argument.
void RunNickAction(TIRCServerLink& link, TNickAction action, const std::string& nick) {
  switch (action) {
    case TNickAction::CtcpPing: link.SendCtcpPing(nick); return;
    case TNickAction::CtcpVersion: link.SendCtcp(nick, "VERSION"); return;
    case TNickAction::CtcpFinger: link.SendCtcp(nick, "FINGER"); return;
    case TNickAction::CtcpTime: link.SendCtcp(nick, "TIME"); return;
    case TNickAction::CtcpClientInfo: link.SendCtcp(nick, "CLIENTINFO"); return;
    case TNickAction::CtcpUserInfo: link.SendCtcp(nick, "USERINFO"); return;
    case TNickAction::DccSend: DccDesk().Offer(link, "send", nick, ""); return;
    case TNickAction::DccChat: DccDesk().Offer(link, "chat", nick, ""); return;
    case TNickAction::DccWBoard: DccDesk().Offer(link, "wboard", nick, ""); return;
    case TNickAction::DccMMind: DccDesk().Offer(link, "mmind", nick, ""); return;
    case TNickAction::DccConference: DccDesk().Offer(link, "conference", nick, ""); return;
  }
}

// `enabled` is applied both to the submenu and to each of its items. Example: in the Query popup
// the ClientInfo row becomes "CTCP_ClientInfo" captioned "Client Info"; in the NotifyList popup it
// becomes "NotifyCtcpClientInfo" captioned "Client info".
TPopupItem CtcpSubmenu(TIRCServerLink& link, TNickPopup popup, const TNickSource& nicks, bool enabled) {
  static constexpr TNickActionRow kRows[] = {
      {TNickAction::CtcpPing, "CTCP_Ping", "NotifyCtcpPing", "Ping", "Ping"},
      {TNickAction::CtcpVersion, "CTCP_Version", "NotifyCtcpVersion", "Version", "Version"},
      {TNickAction::CtcpFinger, "CTCP_Finger", "NotifyCtcpFinger", "Finger", "Finger"},
      {TNickAction::CtcpTime, "CTCP_Time", "NotifyCtcpTime", "Time", "Time"},
      {TNickAction::CtcpClientInfo, "CTCP_ClientInfo", "NotifyCtcpClientInfo", "Client info", "Client Info"},
      {TNickAction::CtcpUserInfo, "CTCP_UserInfo", "NotifyCtcpUserInfo", "User info", "User Info"},
  };
  return PopupSubmenu("CTCP", "CTCP", Items(link, kRows, popup, nicks, enabled), enabled);
}

// Unlike CTCP, the DCC submenu and all its items are always built enabled. The query caption
// equals the plain caption in every row.
TPopupItem DccSubmenu(TIRCServerLink& link, TNickPopup popup, const TNickSource& nicks) {
  static constexpr TNickActionRow kRows[] = {
      {TNickAction::DccSend, "DCC_SendFile", "NotifyDCCSend", "Spedisci file...", "Spedisci file..."},
      {TNickAction::DccChat, "DCC_InitiateChat", "NotifyDCCChat", "Richiedi comunicazione", "Richiedi comunicazione"},
      {TNickAction::DccWBoard, "DCC_InitiateWBoard", "NotifyDCCWBoard", "Richiedi lavagna", "Richiedi lavagna"},
      {TNickAction::DccMMind, "DCC_InitiateMMind", "NotifyDCCGame", "Gioca a Master Mind", "Gioca a Master Mind"},
      {TNickAction::DccConference, "DCC_InitiateConf", "NotifyDCCConf", "Chat Audio/Video", "Chat Audio/Video"},
  };
  return PopupSubmenu("DCC", "DCC", Items(link, kRows, popup, nicks, true));
}
