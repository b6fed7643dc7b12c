/*
 * Each visibility change and each request reset ends with Changed, so the view repaints;
 * BeginRequest increments the request number.
 */
#include "irc/windows/whois_panel.h"

#include "irc/protocol/irc_texts.h"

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
  IdleTime = irc_texts::kIdleUnknown;
  NoSuchNick = false;
  Changed();
  return ++request_;
}
