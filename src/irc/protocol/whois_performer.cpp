/*
 * Fills a query window's who-is panel from the replies to one who-is. QueryWhois either hides a
 * visible panel or puts a waiter at the head of the link's list and sends a quiet who-is of the
 * partner. The waiter stops once its panel is gone or a newer request replaced it. It keeps every
 * reply it takes from the dispatcher, and ends itself on 318.
 */
#include "irc/protocol/whois_performer.h"

#include "irc/protocol/irc_event.h"
#include "irc/protocol/server_link.h"
#include "irc/protocol/whois_reply.h"
#include "irc/windows/user_form.h"
#include "text/formatting.h"
#include "text/message_categories.h"

TQueryWhoisPerformer::TQueryWhoisPerformer(TIRCServerLink& link, TUserForm& window)
    : TEventPerformer(link, nullptr, window.Target()),
      window_(window),
      panel_(window.WhoisPanelRef()),
      request_(window.WhoisPanel().BeginRequest()) {}

bool TQueryWhoisPerformer::Perform(TIRCEvent& event, bool& continueFlag) {
  continueFlag = true;
  std::shared_ptr<TWhoisPanel> panel = panel_.lock();
  // The window closed, or a newer request took its place.
  if (!panel || panel->CurrentRequest() != request_) {
    Destroy();
    return false;
  }
  if (Take(event, *panel)) {
    continueFlag = false;
    panel->Changed();
  }
  return true;
}

bool TQueryWhoisPerformer::Take(TIRCEvent& event, TWhoisPanel& panel) {
  const std::string& nick = Key();
  auto param = [&](int n) { return std::string(event.Param(n)); };
  if (const std::optional<TWhoisReply> reply = ReadWhoisReply(event, nick)) {
    switch (reply->kind) {
      case TWhoisReply::TKind::Identity:
        panel.UserName = reply->userName;
        panel.HostName = reply->hostName;
        panel.RealName = reply->realName;
        if (window_.Subtitle().empty()) window_.SetSubtitle(reply->userName + "@" + reply->hostName);
        // An identity reply starts a new who-is, so the old channel list is cleared before the 319
        // replies append to it.
        panel.Channels.clear();
        break;
      case TWhoisReply::TKind::IrcOp:
        panel.IrcOp = reply->text;
        panel.IrcOpVisible = true;
        break;
      case TWhoisReply::TKind::Server: panel.ServerInfo = reply->text; break;
      case TWhoisReply::TKind::Idle: panel.IdleTime = reply->text; break;
      case TWhoisReply::TKind::Channels: panel.Channels += reply->text; break;
    }
  } else if (event.Matches("401", "* " + nick + " :*")) {
    window_.AddLine(mcError, std::string("***") + fmt_code::Color + "2 " + nick + fmt_code::Plain + " " + param(3));
    // The flag makes the coming 318 skip showing the panel, since the error line already went to
    // the window.
    panel.NoSuchNick = true;
  } else if (event.Matches("318", "* " + nick + " *")) {
    if (!panel.NoSuchNick) panel.Show();
    // The flag is cleared so that the next request on the same panel starts without it.
    panel.NoSuchNick = false;
    Destroy();
  } else {
    return false;
  }
  return true;
}

void QueryWhois(TIRCServerLink& link, TUserForm& window) {
  if (window.WhoisPanel().Visible()) {
    window.WhoisPanel().Hide();
    return;
  }
  // At the head of the list, it sees the replies before any other waiter and can keep them from
  // the rest.
  link.Waiters().Add(std::make_unique<TQueryWhoisPerformer>(link, window), true);
  link.Whois(window.Target(), true);
}
