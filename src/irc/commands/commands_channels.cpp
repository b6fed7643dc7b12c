// Rows of the command interpreter about channels: joining and parting,
// topic, names, invitations, modes, operator and voice status, kicks.
#include "config/global_data.h"
#include "config/mask.h"
#include "config/names.h"
#include "irc/commands/command_call.h"
#include "irc/commands/masked_modes.h"
#include "irc/protocol/irc_texts.h"
#include "irc/protocol/join_performer.h"
#include "irc/protocol/server_link.h"
#include "irc/state/target_list.h"
#include "irc/state/target_list.h"
#include "text/message_categories.h"

using namespace irc_texts;

namespace {

bool IsChannelMark(char c) { return c == '#' || c == '&' || c == '!'; }

// "COMMAND value text", each part only when there is one.
std::string Line(const std::string& command, const std::string& value, const std::string& text) {
  std::string line = command;
  if (!value.empty()) line += " " + value;
  if (!text.empty()) line += " " + text;
  return line;
}

}  // namespace

namespace command_rows {

// Each channel of the list gets a waiter, so that its window gets the
// topic, the names and the end of names.
void Join(TCommandCall& c) {
  const std::string_view channels = c.args.Word(2);
  // Alone in a channel window, it joins that channel again (after a kick).
  const std::string& current = c.args.CurrentTarget();
  if (channels.empty() && current.size() >= 2 && (IsChannelMark(current[0]) || c.link.Features().IsChannel(current))) {
    RegisterJoinWaiter(c.link, current);
    c.Send("JOIN " + current);
    return;
  }
  if (channels.size() < 2 || !(IsChannelMark(channels[0]) || c.link.Features().IsChannel(channels))) {
    if (!channels.empty()) c.Show(mcError, Text(etNotAChannel, {channels}));
    return;
  }
  ForEachListItem(channels, [&](std::string_view channel) {
    if (!channel.empty()) RegisterJoinWaiter(c.link, std::string(channel));
    return false;
  });
  c.Send("JOIN " + std::string(c.args.RestFrom(2)));
}

// The window goes out of sight at once; it is freed when the server
// confirms the part.
void Part(TCommandCall& c) {
  const std::string channel = c.args.ChannelArgument();
  if (channel.empty()) return;
  std::string message = c.args.Text();
  if (message.empty()) message = GlobalData().Read(settings::FastPartMsg);
  if (!c.Send(Line("PART", channel, message.empty() ? "" : Trailing(message)))) return;
  TIRCCommChanUser* target = c.link.Targets().Find(channel);
  if (target && target->IsChannel()) target->HideWindow();
}

void Topic(TCommandCall& c) {
  const std::string channel = c.args.ChannelArgument();
  const std::string topic = c.args.Text();
  c.Send(Line("TOPIC", channel, topic.empty() ? "" : Trailing(topic)));
}

void Names(TCommandCall& c) { c.Send(Line("NAMES", c.args.ChannelArgument(), "")); }

void Invite(TCommandCall& c) {
  const std::string nick = c.args.Next();
  const std::string channel = c.args.ChannelArgument();
  if (!nick.empty()) c.Send(Line("INVITE", nick, channel));
}

// A MODE without a target, with modes straight after the word, or with a
// lone "#", "&" or "!" is for the window's own channel (or nick).
void Mode(TCommandCall& c) {
  const std::string_view first = c.args.Peek();
  std::string target;
  if (first.empty() || first[0] == '+' || first[0] == '-' || first == "#" || first == "&" || first == "!")
    target = c.args.ChannelArgument();
  else target = c.args.Next();
  c.Send(Line("MODE", target, c.args.Text()));
}

// As many nicks to a MODE line as the server takes at once (MODES; three
// when it did not say).
void OpVoice(TCommandCall& c) {
  const std::string& command = c.args.Command();
  const std::string change = command == "OP" ? "+o" : command == "DEOP" ? "-o" : command == "VOICE" ? "+v" : "-v";
  c.args.ChannelArgument();
  const std::string channel = c.args.Channel();
  const std::string text = c.args.Text();
  const std::vector<std::string_view> nicks = SplitWords(text);
  if (channel.empty()) return;
  const std::size_t perLine = c.link.Features().ModesPerLine();
  for (std::size_t first = 0; first < nicks.size(); first += perLine) {
    const std::size_t count = std::min(perLine, nicks.size() - first);
    std::string line = "MODE " + channel + " " + change[0] + std::string(count, change[1]);
    for (std::size_t i = first; i < first + count; ++i) line += " " + std::string(nicks[i]);
    c.Send(line);
  }
}

void Kick(TCommandCall& c) {
  const std::string channel = c.args.ChannelArgument();
  const std::string nick = c.args.Next();
  if (channel.empty() || nick.empty()) return;
  c.Send("KICK " + channel + " " + nick + " " + Trailing(KickReason(c.args.Text())));
}

// Kicks every member whose nick, or whole address when the mask has "!",
// matches the mask; an address not known yet reads "nick!@".
void FilterKick(TCommandCall& c) {
  c.args.ChannelArgument();
  const std::string channel = c.args.Channel();
  const std::string mask = c.args.Next();
  const std::string reason = Trailing(KickReason(c.args.Text()));
  const TChannelState* state = c.link.Targets().OpenChannelState(channel);
  if (!state || mask.empty()) return;
  const bool whole = mask.find('!') != std::string::npos;
  std::vector<std::string> kicked;
  const TChannelMembers& users = state->Members();
  for (int i = 0; i < users.Count(); ++i) {
    const TChannelUser& user = users.Item(i);
    const std::string text = whole ? user.Nick + "!" + (user.Address.empty() ? "@" : user.Address) : user.Nick;
    if (MatchMask(mask, text)) kicked.push_back(user.Nick);
  }
  for (const std::string& nick : kicked) c.Send("KICK " + channel + " " + nick + " " + reason);
}

}  // namespace command_rows
