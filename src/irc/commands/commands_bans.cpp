// Rows of the command interpreter for bans, ban exceptions and permanent
// invitations, set on people named by nick or mask and lifted again.
#include <cstdint>
#include <optional>

#include "config/global_data.h"
#include "config/mask.h"
#include "config/names.h"
#include "irc/commands/command_call.h"
#include "irc/commands/masked_modes.h"
#include "irc/protocol/irc_texts.h"
#include "irc/protocol/network_numbers.h"
#include "irc/protocol/server_link.h"
#include "text/message_categories.h"

using namespace irc_texts;

namespace {

char ModeLetter(const std::string& command) {
  if (command.find("EXCEPT") != std::string::npos) return 'e';
  if (command.find("INVITE") != std::string::npos) return 'I';
  return 'b';
}

// A whole number from 0 to 10 names a preset mask type. No nick can be one
// (nicks never begin with a digit), so it is never taken for a person.
std::optional<int> PresetNumber(std::string_view word) {
  if (word.empty() || word.size() > 2) return std::nullopt;
  for (char c : word)
    if (c < '0' || c > '9') return std::nullopt;
  const int n = std::stoi(std::string(word));
  if (n > 10) return std::nullopt;
  return n;
}

}  // namespace

namespace command_rows {

// [-u<seconds>]... [channel] entries... [-k[:reason]] for BAN and NICKBAN,
// [:reason] for BANKICK.
void SetMasks(TCommandCall& c) {
  const std::string command = c.args.Command();
  const bool nickCommand = command.starts_with("NICK");
  const bool banKick = command == "BANKICK";
  const bool onlyNicks = nickCommand || banKick;

  std::int64_t duration = 0;
  for (std::string_view word = c.args.Peek(); word.starts_with("-"); word = c.args.Peek()) {
    if (word.size() < 2 || (word[1] != 'u' && word[1] != 'U')) {
      duration = 0;  // not an option of ours: it stays for the list
      break;
    }
    duration = NetworkNumber(word.substr(2), 0, INT64_MAX, 0);
    c.args.Next();
  }
  c.args.ChannelArgument();
  const std::string channel = c.args.Channel();

  std::string entries;
  std::optional<int> preset;
  int endedAt = 0;  // the word that ended the list, if any
  for (std::string_view word = c.args.Peek(); !word.empty(); word = c.args.Peek()) {
    if (word.starts_with("-k") || (banKick && word.starts_with(":"))) {
      endedAt = c.args.Index();
      break;
    }
    c.args.Next();
    if (!onlyNicks) {
      if (std::optional<int> number = PresetNumber(word)) {
        preset = number;
        continue;
      }
    }
    if (onlyNicks && word.find_first_of("*?!@") != std::string_view::npos) {
      c.Show(mcError, Text(etOnlyNicksAllowed, {command, word}));
      continue;
    }
    if (!entries.empty()) entries += ' ';
    entries += word;
  }
  if (channel.empty() || entries.empty()) return;

  TMaskedModeSet request;
  request.channel = channel;
  request.mode = ModeLetter(command);
  request.duration = duration;
  if (nickCommand) request.maskType = kNickOnlyMaskType;
  else if (preset) request.maskType = PresetMaskType(*preset);
  else request.maskType = static_cast<std::uint8_t>(GlobalData().Read(settings::DefaultBanMask));

  if (banKick) {
    request.kick = true;
    if (endedAt) {
      std::string_view reason = c.args.RestFrom(endedAt);
      if (reason.starts_with(":")) reason.remove_prefix(1);
      request.reason = std::string(reason);
    }
  } else if (endedAt) {
    // "-k" kicks only with bans; with an exception or an invitation the
    // command does nothing at all.
    if (request.mode != 'b') return;
    request.kick = true;
    const std::string_view from = c.args.RestFrom(endedAt);
    if (from.starts_with("-k:")) request.reason = std::string(from.substr(3));
  }
  SetMaskedMode(c.link, request, entries);
}

void UnsetMasks(TCommandCall& c) {
  c.args.ChannelArgument();
  const std::string channel = c.args.Channel();
  const std::string entries = c.args.Text();
  if (channel.empty() || SplitWords(entries).empty()) return;
  UnsetMaskedMode(c.link, channel, ModeLetter(c.args.Command()), entries);
}

}  // namespace command_rows
