#pragma once
// The CTCP requests and DCC offers about people, whichever popup asks (the
// channel's nick list, the query window, the notify list): the same lines
// and the same offers. Each popup names and captions the items its own way.
#include <functional>
#include <string>
#include <vector>

#include "irc/windows/popup_items.h"

class TIRCServerLink;

enum class TNickAction {
  CtcpPing,
  CtcpVersion,
  CtcpFinger,
  CtcpTime,
  CtcpClientInfo,
  CtcpUserInfo,
  DccSend,  // the desktop asks for the file
  DccChat,
  DccWBoard,
  DccMMind,
  DccConference,
};

void RunNickAction(TIRCServerLink& link, TNickAction action, const std::string& nick);

// The popups offering the actions. The notify list names its items its own
// way, and the query window writes "Client Info" and "User Info".
enum class TNickPopup { NickList, Query, NotifyList };

// The people an item acts on, asked when the item is picked.
using TNickSource = std::function<std::vector<std::string>()>;

// The "CTCP" and "DCC" submenus: each item runs its action once for every
// person, in order. The whiteboard and the Master Mind game have no
// counterpart on the other side any more: their items stay, hidden, so the
// menus keep their shape.
TPopupItem CtcpSubmenu(TIRCServerLink& link, TNickPopup popup, const TNickSource& nicks, bool enabled = true);
TPopupItem DccSubmenu(TIRCServerLink& link, TNickPopup popup, const TNickSource& nicks);
