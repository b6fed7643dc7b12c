#pragma once
// Links to IRC as browsers and other programs hand them over:
// "irc://irc.example.org/murmel", "ircs://irc.example.org:6697/#murmel?chiave",
// "irc://[::1]:6667/anna,isnick". The host and port follow the rules of a
// typed server address; "ircs" is TLS (6697 unless a port is given), "irc"
// a plain connection (6667). The path names at most one channel, with "#"
// put in front when it has no channel mark ("/murmel" is "#murmel", and
// "%23murmel" is too), or a nick to talk to when ",isnick" follows it; the
// query part is the channel's key. Anything else is no link.
#include <optional>
#include <string>
#include <string_view>

#include "config/server_address.h"

struct TIrcUrl {
  std::string host;  // without brackets
  int port = 6667;
  bool secure = false;
  std::string channel;  // empty when the link names none
  std::string key;      // the channel's key, if any
  std::string nick;     // a person to talk to, instead of a channel

  bool operator==(const TIrcUrl&) const = default;
};

// Nothing for text that is not such a link, or longer than any link is.
std::optional<TIrcUrl> ParseIrcUrl(std::string_view text);

// Whether the text starts like one of these links (the scheme alone), so
// that a mistyped one can be told apart from other arguments.
bool LooksLikeIrcUrl(std::string_view text);

// Whether a connection to the endpoint is the one to carry the link: the
// same host as the user's settings name it (never as a server names
// itself), the same port, and TLS when the link asks for it.
bool IrcUrlServedBy(const TIrcUrl& url, const TServerEndpoint& endpoint);
