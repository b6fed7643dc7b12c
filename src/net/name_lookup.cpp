/*
 * Turns host text into socket addresses and addresses back into numeric text. NumericAddress
 * parses numeric forms locally. A name goes through whichever resolver SetNameResolver installed,
 * falling back to SystemNameResolver, which wraps getaddrinfo and maps its failures to WinSock
 * numbers. PlausibleHostName screens out names before any resolver is asked. The resolver pointer
 * and the lookup counter are atomics that every thread shares.
 */
#include "net/name_lookup.h"

#include <arpa/inet.h>
#include <netdb.h>
#include <netinet/in.h>

#include <atomic>
#include <cerrno>
#include <cstring>

#include "net/socket_errors.h"

namespace {

// Null means the system resolver; it is atomic because worker threads read it while
// SetNameResolver may write it.
std::atomic<TNameResolver> resolver{nullptr};
std::atomic<int> lookups{0};

TResolvedAddress FromSockaddr(const sockaddr* address, socklen_t length) {
  TResolvedAddress out;
  // At most sizeof(sockaddr_storage) bytes are copied, so an oversized length is clipped and the
  // stored length always matches what was copied.
  const socklen_t kept = length < sizeof out.address ? length : static_cast<socklen_t>(sizeof out.address);
  std::memcpy(&out.address, address, kept);
  out.length = kept;
  return out;
}

}  // namespace

void TResolvedAddress::SetPort(int port) {
  // Network byte order: port 6667 is stored as the bytes 0x1A 0x0B. Only the two IP families have
  // a port field; any other family is left as it is.
  const auto net = htons(static_cast<uint16_t>(port));
  if (Family() == AF_INET) reinterpret_cast<sockaddr_in*>(&address)->sin_port = net;
  if (Family() == AF_INET6) reinterpret_cast<sockaddr_in6*>(&address)->sin6_port = net;
}

TNameAnswer SystemNameResolver(const std::string& host) {
  TNameAnswer answer;
  addrinfo hints{};
  hints.ai_family = AF_UNSPEC;
  hints.ai_socktype = SOCK_STREAM;
  addrinfo* result = nullptr;
  // Cleared first so that a stale errno is not taken as the cause when getaddrinfo reports
  // EAI_SYSTEM.
  errno = 0;
  const int status = ::getaddrinfo(host.c_str(), nullptr, &hints, &result);
  if (status != 0) {
    answer.error = WinSockLookupCode(status, errno);
    return answer;
  }
  // Only IPv4 and IPv6 results are kept, in the order getaddrinfo listed them, and the list is
  // freed right after copying.
  for (const addrinfo* a = result; a; a = a->ai_next)
    if (a->ai_family == AF_INET || a->ai_family == AF_INET6)
      answer.addresses.push_back(FromSockaddr(a->ai_addr, a->ai_addrlen));
  ::freeaddrinfo(result);
  // A successful call that yielded no usable address still fails, with 11004.
  if (answer.addresses.empty()) answer.error = 11004;
  return answer;
}

void SetNameResolver(TNameResolver r) { resolver.store(r); }

TNameResolver CurrentNameResolver() {
  const TNameResolver r = resolver.load();
  // Read once into a local, so a concurrent SetNameResolver cannot change the answer between the
  // test and the return.
  return r ? r : &SystemNameResolver;
}

void CountNameLookup() { ++lookups; }
int NameLookupCount() { return lookups.load(); }

std::string_view WithoutBrackets(std::string_view text) {
  // Only a matching outer pair goes: "[::1]" gives "::1", "[]" gives empty text, and "[::1" stays
  // as it is.
  if (text.size() >= 2 && text.front() == '[' && text.back() == ']') return text.substr(1, text.size() - 2);
  return text;
}

std::optional<TResolvedAddress> NumericAddress(std::string_view text) {
  if (text.empty() || text.size() > 255) return std::nullopt;
  const std::string whole(text);
  // An embedded NUL would cut the C string the parsers see, so such text is refused rather than
  // parsed as its prefix.
  if (whole.find('\0') != std::string::npos) return std::nullopt;
  TResolvedAddress out;
  in_addr v4{};
  // inet_aton also accepts the shorter forms, such as a single decimal number; a nonzero result
  // means it parsed.
  if (::inet_aton(whole.c_str(), &v4) != 0) {
    auto* a = reinterpret_cast<sockaddr_in*>(&out.address);
    a->sin_family = AF_INET;
    a->sin_addr = v4;
    out.length = sizeof(sockaddr_in);
    return out;
  }
  const std::string bare(WithoutBrackets(text));
  // Text without a colon cannot be an IPv6 literal, so "host.name" ends here as not numeric.
  if (bare.find(':') == std::string::npos) return std::nullopt;
  // Numeric only: the system's parser, which also knows zones ("fe80::1%lo"),
  // with the promise that it never asks the network.
  addrinfo hints{};
  hints.ai_family = AF_INET6;
  hints.ai_socktype = SOCK_STREAM;
  // AI_NUMERICHOST makes getaddrinfo fail rather than consult a name server, and the family limits
  // it to IPv6; only the first result is taken.
  hints.ai_flags = AI_NUMERICHOST;
  addrinfo* result = nullptr;
  if (::getaddrinfo(bare.c_str(), nullptr, &hints, &result) != 0 || !result) return std::nullopt;
  out = FromSockaddr(result->ai_addr, result->ai_addrlen);
  ::freeaddrinfo(result);
  return out;
}

bool PlausibleHostName(std::string_view text) {
  // A single trailing dot is dropped before the length check, so "a.b." counts as "a.b".
  if (!text.empty() && text.back() == '.') text.remove_suffix(1);  // the root, written out
  if (text.empty() || text.size() > 253) return false;
  std::size_t label = 0;
  for (const char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (c == '.') {
      // An empty label, as in "bad..host" or a name with a leading dot, rejects the name.
      if (label == 0) return false;
      label = 0;
      continue;
    }
    const bool fits = (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z') || (c >= '0' && c <= '9') || c == '-' ||
                      c == '_' || u >= 0x80;
    // The label counter grows once per byte, so each byte of a UTF-8 name counts toward the
    // 63-byte label limit.
    if (!fits || ++label > 63) return false;
  }
  // A name still ending in a dot after the one trailing dot was removed fails here: "a.b.." ends
  // with an empty label.
  return label > 0;
}

std::string AddressText(const sockaddr* address, socklen_t length) {
  // The length checks keep a short sockaddr from being read as the whole structure.
  if (address->sa_family == AF_INET && length >= sizeof(sockaddr_in)) {
    char text[INET_ADDRSTRLEN] = {};
    ::inet_ntop(AF_INET, &reinterpret_cast<const sockaddr_in*>(address)->sin_addr, text, sizeof text);
    return text;
  }
  if (address->sa_family == AF_INET6 && length >= sizeof(sockaddr_in6)) {
    const in6_addr& a = reinterpret_cast<const sockaddr_in6*>(address)->sin6_addr;
    char text[INET6_ADDRSTRLEN] = {};
    // An IPv4-mapped IPv6 address is written as its last four bytes in dotted form.
    if (IN6_IS_ADDR_V4MAPPED(&a)) {
      ::inet_ntop(AF_INET, &a.s6_addr[12], text, sizeof text);
      return text;
    }
    ::inet_ntop(AF_INET6, &a, text, sizeof text);
    return text;
  }
  // Any other family, or a length too short for the family, gives this text.
  return "0.0.0.0";
}

std::string AddressText(const TResolvedAddress& address) {
  return AddressText(reinterpret_cast<const sockaddr*>(&address.address), address.length);
}
