#pragma once
// Turning the address a user typed into socket addresses: numeric forms at
// once, host names through the system's resolver, which may ask the network
// and wait. Connections look names up on a worker thread (see TSockets);
// the functions here only say how.
#include <sys/socket.h>

#include <optional>
#include <string>
#include <string_view>
#include <vector>

// One address to connect to, of either family, port included.
struct TResolvedAddress {
  sockaddr_storage address{};
  socklen_t length = 0;

  int Family() const { return address.ss_family; }
  void SetPort(int port);
};

// What a lookup found: the addresses in the order to try them, or the
// WinSock number of the failure (11001 "Host not found" and its kin) when
// there are none.
struct TNameAnswer {
  int error = 0;
  std::vector<TResolvedAddress> addresses;
};

// Looks a host name up for both families. Called on a worker thread; must
// be safe to call from several threads at once.
using TNameResolver = TNameAnswer (*)(const std::string& host);

// The system's resolver (getaddrinfo), in the order the system prefers
// (its address selection rules put the family more likely to work first).
TNameAnswer SystemNameResolver(const std::string& host);

// The resolver every lookup of the process uses; tests put a slow one in
// its place to play a name server that takes its time. nullptr brings the
// system's back.
void SetNameResolver(TNameResolver resolver);
TNameResolver CurrentNameResolver();

// Counts a lookup made, wherever it runs; the count is TSockets::NameLookups.
void CountNameLookup();
int NameLookupCount();

// An address written in numbers, which needs no lookup: IPv4 as dotted text
// or in the shorter numbers-and-dots forms (one decimal 32-bit number is
// how DCC offers carry theirs), or an IPv6 literal with or without square
// brackets ("::1", "[::1]", also with a "%interface" zone). Port 0.
std::optional<TResolvedAddress> NumericAddress(std::string_view text);

// "[::1]" without its brackets; any other text as it is.
std::string_view WithoutBrackets(std::string_view text);

// Whether a text could be a host name worth asking the resolver about:
// labels of letters, digits, "-" and "_" (or bytes of an international
// name) between single dots, at most 253 characters. "bad..host", a blank
// or a lone ":" can never be found, so nobody waits for them.
bool PlausibleHostName(std::string_view text);

// The numeric text of an address: dotted for IPv4 (also when it comes as
// an IPv4 address mapped into IPv6), the usual compressed form for IPv6.
// "0.0.0.0" for anything else.
std::string AddressText(const sockaddr* address, socklen_t length);
std::string AddressText(const TResolvedAddress& address);
