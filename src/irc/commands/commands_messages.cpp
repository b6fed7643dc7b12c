// Rows of the command interpreter that talk to people: messages, notices,
// actions, CTCP requests, the network's services, and the messages to a
// channel's operators.
#include "config/names.h"
#include "irc/commands/command_call.h"
#include "irc/commands/command_interpreter.h"
#include "irc/protocol/irc_texts.h"
#include "irc/protocol/server_link.h"
#include "irc/state/target_list.h"
#include "irc/state/target_list.h"
#include "text/message_categories.h"

using namespace irc_texts;

namespace command_rows {

namespace {

// The text of a message as typed: a leading ":" is the protocol's own mark
// of the last parameter, not part of the text.
std::string_view MessageText(std::string_view typed) {
  if (!typed.empty() && typed[0] == ':') typed.remove_prefix(1);
  return typed;
}

}  // namespace

// A long text goes in several lines, each shown as the user's own once sent.
void Say(TCommandCall& c) {
  const std::string target = c.args.ChannelArgument();
  const std::string text = c.args.Text();
  if (target.empty() || text.empty()) return;
  TIRCServerLink& l = c.link;
  c.Written(l.SendMessageText("PRIVMSG", target, MessageText(text), [&](const std::string& part) {
    if (!l.EchoesOwnMessages()) c.Echo(l.OwnEcho("PRIVMSG", target, part));
  }));
}

void Msg(TCommandCall& c) {
  const std::string target = c.args.TargetArgument();
  const std::string text = c.args.Text();
  if (target.empty() || text.empty()) return;
  TIRCServerLink& l = c.link;
  c.Written(l.SendMessageText("PRIVMSG", target, MessageText(text), [&](const std::string& part) {
    c.Show(mcNormal, Text(etMsgEcho, {target, part}));
    if (l.EchoesOwnMessages()) l.ExpectEchoToDrop("PRIVMSG", target, part);
  }));
}

// The echo with the nick as its own sender makes the dispatcher show the
// line as the user's in that nick's window, opening it if need be: so a
// QUERY without text just opens the conversation.
void Query(TCommandCall& c) {
  const std::string target = c.args.TargetArgument();
  const std::string text = c.args.Text();
  if (target.empty()) return;
  TIRCServerLink& l = c.link;
  if (text.empty()) {
    c.Echo(":" + target + " PRIVMSG " + target + " :");
    return;
  }
  c.Written(l.SendMessageText("PRIVMSG", target, MessageText(text), [&](const std::string& part) {
    if (!l.EchoesOwnMessages()) c.Echo(l.OwnEcho("PRIVMSG", target, part));
  }));
}

void Notice(TCommandCall& c) {
  std::string target = c.args.ChannelArgument(false);
  if (target.empty()) target = c.args.TargetArgument();
  const std::string text = c.args.Text();
  if (target.empty() || text.empty()) return;
  TIRCServerLink& l = c.link;
  c.Written(l.SendMessageText("NOTICE", target, MessageText(text), [&](const std::string& part) {
    if (!l.EchoesOwnMessages()) c.Echo(l.OwnEcho("NOTICE", target, part));
  }));
}

void Me(TCommandCall& c) {
  const std::string target = c.args.ChannelArgument();
  const std::string text = c.args.Text();
  if (text.empty()) return;
  c.result = ExecuteCommand(c.link, c.args.CurrentTarget(), "/SAY " + target + " \x01" "ACTION " + text + "\x01");
}

// The keyword goes as typed: some clients answer only their own spelling.
void Ctcp(TCommandCall& c) {
  const std::string target = c.args.TargetArgument();
  const std::string keyword = c.args.Next();
  const std::string arguments = c.args.Text();
  if (target.empty() || keyword.empty()) return;
  if (SameName(keyword, "PING")) c.Written(c.link.SendCtcpPing(target));
  else c.Written(c.link.SendCtcp(target, keyword, arguments));
}

void Ping(TCommandCall& c) {
  for (std::string target = c.args.TargetArgument(); !target.empty(); target = c.args.TargetArgument())
    c.Written(c.link.SendCtcpPing(target));
}

void CtcpRequest(TCommandCall& c) {
  const std::string target = c.args.TargetArgument();
  if (!target.empty()) c.Written(c.link.SendCtcp(target, c.args.Command()));
}

void Service(TCommandCall& c) {
  const std::string text = c.args.Text();
  if (!text.empty()) c.Send("PRIVMSG " + c.args.Command() + " " + Trailing(text));
}

// Only an operator of a channel the user is in may write to its operators:
// each of them gets the text privately, the user excepted.
void OpMessage(TCommandCall& c) {
  const std::string& command = c.args.Command();
  const bool notice = command == "OPNOTICE" || command == "ONOTICE";
  c.args.ChannelArgument();
  TConversationWindow* window = c.link.Targets().ChannelWindow(c.args.Channel());
  const TChannelState* state = c.link.Targets().ChannelState(c.args.Channel());
  if (!window || !state || !state->HasOwnModes("o")) {
    c.Show(mcError, kOnlyOperators);
    return;
  }
  const std::string text = c.args.Text();
  if (text.empty()) return;
  window->AddLine(mcNormal, Text(notice ? etOpNoticeEcho : etOpMsgEcho, {text}));
  // Operators come first in the list: the walk stops at the first that is not.
  std::vector<std::string> operators;
  const TChannelMembers& users = state->Members();
  for (int i = 0; i < users.Count() && users.Item(i).Op; ++i)
    if (!SameName(users.Item(i).Nick, c.link.CurrentNick())) operators.push_back(users.Item(i).Nick);
  for (const std::string& nick : operators)
    c.Written(c.link.SendMessageText(notice ? "NOTICE" : "PRIVMSG", nick, MessageText(text)));
}

void Wallops(TCommandCall& c) {
  c.args.ChannelArgument();
  const std::string channel = c.args.Channel();
  const TChannelState* state = c.link.Targets().OpenChannelState(channel);
  if (!state) {
    c.result = false;
    return;
  }
  const TChannelMembers& users = state->Members();
  const std::string text =
      Text(etWallops, {std::to_string(users.OpCount()), std::to_string(users.Count()), c.args.Text()});
  c.result = ExecuteCommand(c.link, channel, "/OPNOTICE " + channel + " " + text);
}

}  // namespace command_rows
