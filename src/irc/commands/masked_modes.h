#pragma once
// Bans, ban exceptions ("e") and permanent invitations ("I") set on people
// named by nick: the address of each nick is looked up in the channel's
// nick list or asked of the server, cut down to a mask by a mask type, and
// set as many masks to a MODE line as the server takes; timed ones are lifted by a timer of the
// link. Lifting reads the channel's list back and removes every mask that
// matches the people named.
#include <cstddef>
#include <cstdint>
#include <string>

class TIRCServerLink;

// Most bytes of masks one MODE line carries: the server relays the line
// with the sender's address in front, and the whole must stay under 512.
inline constexpr std::size_t kMostMaskBytes = 350;

// The mask type that keeps only the nick: "nick!*@*", no address needed.
inline constexpr std::uint8_t kNickOnlyMaskType = 252;

struct TMaskedModeSet {
  std::string channel;
  char mode = 'b';
  bool kick = false;
  std::string reason;          // for the kicks; empty gives the quick-kick message
  std::int64_t duration = 0;   // seconds until the masks are lifted; 0 for never
  std::uint8_t maskType = 0;
};

// The reason a kick carries: the one typed, else the quick-kick message.
std::string KickReason(const std::string& typed);

// `entries`: nicks, "nick!user@host" addresses or masks, separated by spaces.
void SetMaskedMode(TIRCServerLink& link, const TMaskedModeSet& request, const std::string& entries);
void UnsetMaskedMode(TIRCServerLink& link, const std::string& channel, char mode, const std::string& entries);

