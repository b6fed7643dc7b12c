/*
 * Answers private "!DozyOP" and "!DozyVOICE" requests. It checks the sender's address, the channel
 * and the password against the user rules, and sends the sender a notice with the outcome. It sets
 * the mode only when the user holds "o" in that open channel. It then shows a line in the
 * channel's window, or else in the active window.
 */
#include "irc/protocol/op_voice_requests.h"

#include "config/names.h"
#include "config/user_rules.h"
#include "irc/commands/command_interpreter.h"
#include "irc/commands/command_line.h"
#include "irc/protocol/irc_texts.h"
#include "irc/protocol/server_link.h"
#include "irc/state/target_list.h"
#include "text/message_categories.h"

using namespace irc_texts;

bool HandleOpVoiceRequest(TIRCServerLink& link, const std::string& address, const std::string& text) {
  if (text.empty() || text[0] != '!') return false;
  // The "!" is skipped before splitting: word 1 is the command, word 2 the channel, and everything
  // from word 3 the password.
  const TStringSplitter words(std::string_view(text).substr(1));
  const bool op = SameName(words.Word(1), "DozyOP");
  if (!op && !SameName(words.Word(1), "DozyVOICE")) return false;

  const std::string channel(words.Word(2));
  const std::string password(words.RestFrom(3));
  // The nick is the address up to "!"; without a "!", find gives npos and the whole address is
  // used.
  const std::string nick = address.substr(0, address.find('!'));
  const TChannelState* state = link.Targets().OpenChannelState(channel);
  // Without an open channel state whose own modes hold "o", a valid request only gets the
  // not-an-operator notice.
  const bool canAct = state && state->HasOwnModes("o");

  const TUserRules& rules = UserRules();
  const bool valid = op ? rules.OpRequest(address, channel, password) : rules.VoiceRequest(address, channel, password);
  int category = mcInfo;
  std::string line;
  if (valid) {
    line = Text(op ? etOpRequestGranted : etVoiceRequestGranted, {address});
    if (canAct) {
      ExecuteCommand(link, nick, "/NOTICE " + nick + " " + (op ? kOpGranted : kVoiceGranted));
      ExecuteCommand(link, channel, "/MODE " + channel + (op ? " +o " : " +v ") + nick);
    } else {
      ExecuteCommand(link, nick, "/NOTICE " + nick + " " + kNotAnOperator);
    }
  } else {
    category = mcError;
    line = Text(op ? etOpRequestRefused : etVoiceRequestRefused, {channel, address});
    ExecuteCommand(link, nick, "/NOTICE " + nick + " " + (op ? kOpRefused : kVoiceRefused));
  }
  // The windows may have changed meanwhile: look the channel up again.
  if (TConversationWindow* shownIn = channel.empty() ? nullptr : link.Targets().TargetWindow(channel))
    shownIn->AddLine(category, line);
  else
    link.Routing().ShowInActiveWindow(category, line, false);
  return true;
}
