/*
 * Shows, hides and resets the who-is panel, announcing each change; a reset also numbers the new
 * request.
 */
#include "irc/whois_panel.h"

void TWhoisPanel::Show() {
  visible_ = true;
  Changed();
}

void TWhoisPanel::Hide() {
  visible_ = false;
  Changed();
}

std::uint64_t TWhoisPanel::BeginRequest() {
  IrcOp.clear();
  IrcOpVisible = false;
  IdleTime = "Non pervenuto";
  NoSuchNick = false;
  Changed();
  return ++request_;
}
