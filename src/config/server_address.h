#pragma once
// How a server's address is written where the user types or stores one: a
// host name, a dotted IPv4 address, an IPv6 literal with or without square
// brackets ("::1", "[::1]"), each optionally followed by ":" and a port
// ("irc.example.org:6667", "127.0.0.1:6667", "[::1]:6667"). An IPv6
// literal takes a port only inside brackets, since its own colons would
// make "::1:6667" mean another address.
#include <optional>
#include <string>
#include <string_view>

struct TServerAddress {
  std::string host;  // without brackets
  std::string port;  // empty when the text named none
};

// The host and port of an address text, surrounding blanks ignored;
// nothing when the text is no address: empty, blanks or "|" inside,
// unbalanced brackets, brackets around anything but an IPv6 literal, an
// empty host, or a ":" with no valid port after it (1 to 65535).
std::optional<TServerAddress> ParseServerAddress(std::string_view text);

// Whether the text is an IPv6 literal without brackets ("2001:db8::1",
// "fe80::1%eth0").
bool IsIPv6Literal(std::string_view text);

// Host and port as one text, for showing: "host:port", "[::1]:port".
std::string HostPortText(std::string_view host, std::string_view port);
