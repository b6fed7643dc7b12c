/*
 * Shows the notice about an ignored person's traffic in the window the rule asks for, and sends
 * the rule's automatic private reply back.
 */
#include "irc/protocol/ignored_traffic.h"

#include "irc/protocol/server_link.h"
#include "text/message_categories.h"
#include "text/positional_format.h"

void ShowIgnored(TIRCServerLink& link, const TIgnoreAnswer& answer, const std::string& text) {
  // When both flags are set, the active window wins; with neither set, nothing is shown.
  if (answer.adviseInActiveWindow) link.Routing().ShowInActiveWindow(mcNotice, text, false);
  else if (answer.advise) link.Routing().ShowInServerWindow(mcNotice, text);
}

void SendAutoReply(TIRCServerLink& link, const TIgnoreAnswer& answer, const std::string& nick) {
  // No reply without the flag or with empty text.
  if (!answer.reply || answer.replyText.empty()) return;
  link.SendLine("PRIVMSG " + nick + " :" + FormatPositional(answer.replyText, {nick}));
}
