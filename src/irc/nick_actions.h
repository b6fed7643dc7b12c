#pragma once
// What the CTCP and DCC submenus of the popups about one person do (the
// query window's and the notify list's): the same requests and offers,
// whichever window asks.
#include <string>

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
