#pragma once
// The replies of a who-is (or who-was) that describe a nick, read the same
// way for every window that shows them: who the nick is, whether an IRC
// operator, on which server, in which channels, how long idle.
#include <optional>
#include <string>

class TIRCEvent;

struct TWhoisReply {
  enum class TKind { Identity, IrcOp, Server, Channels, Idle };
  TKind kind = TKind::Identity;
  // Identity: user name, host and full name.
  std::string userName, hostName, realName;
  // IrcOp: the server's words; Server: "server ( description )"; Channels:
  // each channel followed by a blank (a long list comes in several
  // replies); Idle: the idle time in words.
  std::string text;
  // Idle: the sign-on time as local date and time, when the server gave it.
  std::optional<std::string> signOn;
};

// 311 or 314, 313, 312, 317 and 319 about `nick`; nothing for other events.
std::optional<TWhoisReply> ReadWhoisReply(const TIRCEvent& event, const std::string& nick);
