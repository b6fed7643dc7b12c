#pragma once
// How a server's address is written where the user types or stores one: a
// host name, a dotted IPv4 address, an IPv6 literal with or without square
// brackets ("::1", "[::1]"), each optionally followed by ":" and a port
// ("irc.example.org:6667", "127.0.0.1:6667", "[::1]:6667"). An IPv6
// literal takes a port only inside brackets, since its own colons would
// make "::1:6667" mean another address. A port written with a leading "+"
// ("+6697", "irc.example.org:+6697") is a secure (TLS) one, as other IRC
// clients write it; the text keeps its "+", which copies of the program
// that know nothing of TLS skip when they read the number.
#include <optional>
#include <string>
#include <string_view>

struct TServerAddress {
  std::string host;  // without brackets
  std::string port;  // empty when the text named none; "+6697" for a secure one
};

struct TServerPort {
  int number;   // 1 to 65535
  bool secure;  // written with a leading "+"
};

// A port text: digits, perhaps after one "+", naming 1 to 65535. Nothing
// for anything else, blanks included (callers trim what the user typed).
std::optional<TServerPort> ParseServerPort(std::string_view text);
// How a port is written: "6667", "+6697".
std::string ServerPortText(TServerPort port);
// The port text with the "+" of a secure port put on or taken off, the
// rest as it was ("6697" and true give "+6697"; "" and true give "+", for
// the number to be typed after it).
std::string WithSecureMark(std::string_view port, bool secure);

// The host and port of an address text, surrounding blanks ignored;
// nothing when the text is no address: empty, blanks or "|" inside,
// unbalanced brackets, brackets around anything but an IPv6 literal, an
// empty host, or a ":" with no valid port after it (ParseServerPort).
std::optional<TServerAddress> ParseServerAddress(std::string_view text);

// Whether the text is an IPv6 literal without brackets ("2001:db8::1",
// "fe80::1%eth0").
bool IsIPv6Literal(std::string_view text);

// Where a connection set to an address text and a port goes: a port
// written with the address wins over the port given, and its "+" over
// `secure`. Text that is no address is the host as it stands, for the
// socket to say why it cannot connect there.
struct TServerEndpoint {
  std::string host;
  int port = 0;
  bool secure = false;
};
TServerEndpoint ConnectionEndpoint(std::string_view address, int port, bool secure);

// Host and port as one text, for showing: "host:port", "[::1]:port".
std::string HostPortText(std::string_view host, std::string_view port);
