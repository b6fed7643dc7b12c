/*
 * Fills a query window's who-is panel from the WHOIS replies about its partner. QueryWhois either
 * closes an open panel or registers a waiter and then sends the WHOIS. The waiter keeps the
 * request number the panel gave it when made, and drops itself once the panel is gone, a newer
 * request replaced it, or the end-of-who-is reply arrives. Each reply it recognises stops further
 * handling of the event and has the panel repainted.
 */
#include "irc/whois_performer.h"

#include <charconv>
#include <limits>

#include "config/names.h"
#include "irc/irc_event.h"
#include "irc/server_link.h"
#include "irc/user_form.h"
#include "text/formatting.h"
#include "text/message_categories.h"
#include "text/time_texts.h"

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
  // The performer's key is matched as the second parameter of every pattern below.
  const std::string& nick = Key();
  auto param = [&](int n) { return std::string(event.Param(n)); };
  if (event.Matches("311", "* " + nick + " * * * *")) {
    panel.UserName = param(3);
    panel.HostName = param(4);
    panel.RealName = param(6);
    if (window_.Subtitle().empty()) window_.SetSubtitle(param(3) + "@" + param(4));
    panel.Channels.clear();
  } else if (event.Is("313")) {
    panel.IrcOp = param(3);
    panel.IrcOpVisible = true;
  } else if (event.Matches("312", "* " + nick + " * *")) {
    panel.ServerInfo = param(3) + " ( " + param(4) + " )";
  } else if (event.Matches("317", "* " + nick + " * *")) {
    const std::string_view text = event.Param(3);
    std::int64_t seconds = 0;
    // A count the server got wrong reads as no idle time rather than as a
    // number that overflows into nonsense.
    const auto read = std::from_chars(text.data(), text.data() + text.size(), seconds);
    // The cap keeps seconds * 1000 inside int64: "90" shows as 90000 ms, while "-5", "abc" or an
    // oversized count all show as zero.
    if (read.ec != std::errc() || seconds < 0 || seconds > std::numeric_limits<std::int64_t>::max() / 1000) seconds = 0;
    panel.IdleTime = DurationText(seconds * 1000, false);
  } else if (event.Matches("319", "* " + nick + " *")) {
    // Channels add up over several 319 replies, each word followed by a space; a 311 clears them
    // first.
    for (std::string_view word : SplitWords(event.Param(3))) panel.Channels += std::string(word) + " ";
  } else if (event.Matches("401", "* " + nick + " :*")) {
    window_.AddLine(mcError, std::string("***") + fmt_code::Color + "2 " + nick + fmt_code::Plain + " " + param(3));
    panel.NoSuchNick = true;
  } else if (event.Matches("318", "* " + nick + " *")) {
    // A 401 earlier in the same exchange keeps the panel hidden; the flag is then reset for the
    // next request.
    if (!panel.NoSuchNick) panel.Show();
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
  link.Waiters().Add(std::make_unique<TQueryWhoisPerformer>(link, window), true);
  link.Whois(window.Target(), true);
}
