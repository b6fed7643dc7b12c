/*
 * Turns one who-is or who-was reply about a given nick into a TWhoisReply, with the kind chosen by
 * numeric and nick. Any other event gives no value.
 */
#include "irc/protocol/whois_reply.h"

#include <charconv>
#include <limits>

#include "config/names.h"
#include "irc/protocol/irc_event.h"
#include "irc/protocol/network_numbers.h"
#include "text/time_texts.h"

namespace {

using TKind = TWhoisReply::TKind;

std::string IdleText(std::string_view text) {
  std::int64_t seconds = 0;
  // A count the server got wrong reads as no idle time rather than as a
  // number that overflows into nonsense.
  const auto read = std::from_chars(text.data(), text.data() + text.size(), seconds);
  // "90" passes 90000; "abc", "-5", or a count whose thousandfold would overflow passes 0.
  if (read.ec != std::errc() || seconds < 0 || seconds > std::numeric_limits<std::int64_t>::max() / 1000) seconds = 0;
  return DurationText(seconds * 1000, false);
}

}  // namespace

std::optional<TWhoisReply> ReadWhoisReply(const TIRCEvent& event, const std::string& nick) {
  auto param = [&](int n) { return std::string(event.Param(n)); };
  TWhoisReply reply;
  // Both numerics share a layout: params 3, 4 and 6 hold the user, host and real name, and param 5
  // is skipped.
  if (event.Matches("311", "* " + nick + " * * * *") || event.Matches("314", "* " + nick + " * * * *")) {
    reply.kind = TKind::Identity;
    reply.userName = param(3);
    reply.hostName = param(4);
    reply.realName = param(6);
  } else if (event.Is("313")) {
    reply.kind = TKind::IrcOp;
    reply.text = param(3);
  } else if (event.Matches("312", "* " + nick + " * *")) {
    reply.kind = TKind::Server;
    reply.text = param(3) + " ( " + param(4) + " )";
  } else if (event.Matches("317", "* " + nick + " * *")) {
    reply.kind = TKind::Idle;
    reply.text = IdleText(event.Param(3));
    if (event.ParamCount() >= 5)
      reply.signOn = DateTimeText(NetworkNumber(event.Param(4), 0, std::numeric_limits<std::int64_t>::max() / 1000, 0));
  } else if (event.Matches("319", "* " + nick + " *")) {
    reply.kind = TKind::Channels;
    // Each word gets one trailing blank, so several 319 replies can be appended one after another.
    for (std::string_view word : SplitWords(event.Param(3))) reply.text += std::string(word) + " ";
  } else {
    return std::nullopt;
  }
  return reply;
}
