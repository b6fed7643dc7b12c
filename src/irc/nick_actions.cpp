/*
 * Maps each popup action to one call. CTCP requests go out through the link, with PING using its
 * own sender. DCC actions pass a session type word and the nick to OfferDcc with an empty last
 * argument. Any value outside the listed cases does nothing.
 */
#include "irc/nick_actions.h"

#include "irc/server_link.h"
#include "irc/ui_services.h"

void RunNickAction(TIRCServerLink& link, TNickAction action, const std::string& nick) {
  switch (action) {
    case TNickAction::CtcpPing: link.SendCtcpPing(nick); return;
    case TNickAction::CtcpVersion: link.SendCtcp(nick, "VERSION"); return;
    case TNickAction::CtcpFinger: link.SendCtcp(nick, "FINGER"); return;
    case TNickAction::CtcpTime: link.SendCtcp(nick, "TIME"); return;
    case TNickAction::CtcpClientInfo: link.SendCtcp(nick, "CLIENTINFO"); return;
    case TNickAction::CtcpUserInfo: link.SendCtcp(nick, "USERINFO"); return;
    case TNickAction::DccSend: UIServices().OfferDcc(link, "send", nick, ""); return;
    case TNickAction::DccChat: UIServices().OfferDcc(link, "chat", nick, ""); return;
    case TNickAction::DccWBoard: UIServices().OfferDcc(link, "wboard", nick, ""); return;
    case TNickAction::DccMMind: UIServices().OfferDcc(link, "mmind", nick, ""); return;
    case TNickAction::DccConference: UIServices().OfferDcc(link, "conference", nick, ""); return;
  }
}
