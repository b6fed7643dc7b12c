#include "config/server_address.h"

#include <arpa/inet.h>
#include <netinet/in.h>

namespace {

std::string_view Trimmed(std::string_view text) {
  const std::size_t first = text.find_first_not_of(" \t");
  if (first == std::string_view::npos) return {};
  const std::size_t last = text.find_last_not_of(" \t");
  return text.substr(first, last - first + 1);
}

// A host outside brackets: no brackets, no colon, nothing a server entry
// or a command line could not hold.
bool PlainHost(std::string_view host) {
  if (host.empty()) return false;
  for (const char c : host)
    if (c == '[' || c == ']' || c == ':' || c == '|' || static_cast<unsigned char>(c) <= ' ') return false;
  return true;
}

bool ValidPort(std::string_view port) { return ParseServerPort(port).has_value(); }

}  // namespace

std::optional<TServerPort> ParseServerPort(std::string_view text) {
  const bool secure = !text.empty() && text.front() == '+';
  if (secure) text.remove_prefix(1);
  // Five digits at most: the number cannot overflow, and "+" alone, "++1",
  // "+ 6697" or "-1" are no ports.
  if (text.empty() || text.size() > 5) return std::nullopt;
  int number = 0;
  for (const char c : text) {
    if (c < '0' || c > '9') return std::nullopt;
    number = number * 10 + (c - '0');
  }
  if (number < 1 || number > 65535) return std::nullopt;
  return TServerPort{number, secure};
}

std::string ServerPortText(TServerPort port) { return (port.secure ? "+" : "") + std::to_string(port.number); }

std::string WithSecureMark(std::string_view port, bool secure) {
  while (!port.empty() && port.front() == '+') port.remove_prefix(1);
  return (secure ? "+" : "") + std::string(port);
}

bool IsIPv6Literal(std::string_view text) {
  if (text.empty() || text.size() > 100) return false;
  // A zone names the interface of a link-local address ("fe80::1%eth0").
  const std::size_t percent = text.find('%');
  if (percent != std::string_view::npos) {
    const std::string_view zone = text.substr(percent + 1);
    if (zone.empty()) return false;
    for (const char c : zone)
      if (c == '%' || c == ']' || c == '[' || c == '|' || static_cast<unsigned char>(c) <= ' ') return false;
    text = text.substr(0, percent);
  }
  // inet_pton reads up to the first zero byte: what follows one must not
  // ride along unchecked, so only the characters of an address pass.
  for (const char c : text)
    if (!((c >= '0' && c <= '9') || (c >= 'a' && c <= 'f') || (c >= 'A' && c <= 'F') || c == ':' || c == '.'))
      return false;
  const std::string address(text);
  in6_addr parsed{};
  return ::inet_pton(AF_INET6, address.c_str(), &parsed) == 1;
}

std::optional<TServerAddress> ParseServerAddress(std::string_view text) {
  text = Trimmed(text);
  if (text.empty()) return std::nullopt;
  if (text.front() == '[') {
    const std::size_t close = text.find(']');
    if (close == std::string_view::npos) return std::nullopt;
    const std::string_view host = text.substr(1, close - 1);
    if (!IsIPv6Literal(host)) return std::nullopt;
    const std::string_view rest = text.substr(close + 1);
    if (rest.empty()) return TServerAddress{std::string(host), ""};
    if (rest.front() != ':' || !ValidPort(rest.substr(1))) return std::nullopt;
    return TServerAddress{std::string(host), std::string(rest.substr(1))};
  }
  const std::size_t colon = text.find(':');
  if (colon == std::string_view::npos) {
    if (!PlainHost(text)) return std::nullopt;
    return TServerAddress{std::string(text), ""};
  }
  // Two colons or more: the whole text is an IPv6 literal, with no port.
  if (text.find(':', colon + 1) != std::string_view::npos) {
    if (!IsIPv6Literal(text)) return std::nullopt;
    return TServerAddress{std::string(text), ""};
  }
  const std::string_view host = text.substr(0, colon), port = text.substr(colon + 1);
  if (!PlainHost(host) || !ValidPort(port)) return std::nullopt;
  return TServerAddress{std::string(host), std::string(port)};
}

TServerEndpoint ConnectionEndpoint(std::string_view address, int port, bool secure) {
  TServerEndpoint endpoint{std::string(address), port, secure};
  if (const auto parsed = ParseServerAddress(address)) {
    endpoint.host = parsed->host;
    if (const auto written = ParseServerPort(parsed->port)) {
      endpoint.port = written->number;
      endpoint.secure = written->secure;
    }
  }
  return endpoint;
}

std::string HostPortText(std::string_view host, std::string_view port) {
  if (IsIPv6Literal(host)) return "[" + std::string(host) + "]:" + std::string(port);
  return std::string(host) + ":" + std::string(port);
}
