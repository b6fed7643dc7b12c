#include "config/irc_url.h"

#include <cctype>

#include "config/names.h"
#include "config/server_address.h"

namespace {

constexpr std::size_t kLongestUrl = 2048;
// Channel names and nicks as servers take them: well within a line.
constexpr std::size_t kLongestName = 200;

bool StartsWithNoCase(std::string_view text, std::string_view prefix) {
  if (text.size() < prefix.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (std::tolower(static_cast<unsigned char>(text[i])) != prefix[i]) return false;
  return true;
}

int HexDigit(char c) {
  if (c >= '0' && c <= '9') return c - '0';
  if (c >= 'a' && c <= 'f') return c - 'a' + 10;
  if (c >= 'A' && c <= 'F') return c - 'A' + 10;
  return -1;
}

// "%23" is "#"; a "%" without two hex digits makes the text no link.
std::optional<std::string> PercentDecoded(std::string_view text) {
  std::string out;
  for (std::size_t i = 0; i < text.size(); ++i) {
    if (text[i] != '%') {
      out += text[i];
      continue;
    }
    if (i + 2 >= text.size()) return std::nullopt;
    const int high = HexDigit(text[i + 1]), low = HexDigit(text[i + 2]);
    if (high < 0 || low < 0) return std::nullopt;
    out += static_cast<char>(high * 16 + low);
    i += 2;
  }
  return out;
}

// What the protocol cannot carry in a name or a key: blanks, controls, and
// the comma that separates list items.
bool FitsTheProtocol(std::string_view text) {
  if (text.empty() || text.size() > kLongestName) return false;
  for (char c : text) {
    const auto u = static_cast<unsigned char>(c);
    if (u <= 0x20 || u == 0x7F || c == ',') return false;
  }
  return true;
}

bool IsChannelMark(char c) { return c == '#' || c == '&' || c == '!' || c == '+'; }

}  // namespace

bool LooksLikeIrcUrl(std::string_view text) { return StartsWithNoCase(text, "irc://") || StartsWithNoCase(text, "ircs://"); }

std::optional<TIrcUrl> ParseIrcUrl(std::string_view text) {
  if (text.size() > kLongestUrl) return std::nullopt;
  TIrcUrl url;
  if (StartsWithNoCase(text, "ircs://")) {
    url.secure = true;
    url.port = 6697;
    text.remove_prefix(7);
  } else if (StartsWithNoCase(text, "irc://")) {
    text.remove_prefix(6);
  } else {
    return std::nullopt;
  }

  // The server: up to the path or the query, any "user@" before it left out.
  const std::size_t authorityEnd = text.find_first_of("/?");
  std::string_view authority = text.substr(0, authorityEnd);
  text = authorityEnd == std::string_view::npos ? std::string_view() : text.substr(authorityEnd);
  if (const std::size_t at = authority.rfind('@'); at != std::string_view::npos) authority.remove_prefix(at + 1);
  const auto address = ParseServerAddress(authority);
  if (!address || address->host.find_first_of(" \t\r\n/?#@%") != std::string::npos) return std::nullopt;
  url.host = address->host;
  if (!address->port.empty()) {
    const auto port = ParseServerPort(address->port);
    if (!port) return std::nullopt;
    url.port = port->number;
    url.secure = url.secure || port->secure;
  }

  // The path: one target and its flags, then the key.
  std::string_view path, query;
  if (!text.empty() && text.front() == '/') text.remove_prefix(1);
  const std::size_t queryStart = text.find('?');
  path = text.substr(0, queryStart);
  if (queryStart != std::string_view::npos) query = text.substr(queryStart + 1);
  while (!path.empty() && path.back() == '/') path.remove_suffix(1);

  bool isNick = false;
  std::string_view target = path.substr(0, path.find(','));
  for (std::string_view flags = path.size() > target.size() ? path.substr(target.size() + 1) : std::string_view();
       !flags.empty();) {
    const std::string_view flag = flags.substr(0, flags.find(','));
    if (flag == "isnick") isNick = true;
    else if (flag != "needkey" && flag != "needpass" && flag != "isserver" && flag != "ischannel" && !flag.empty())
      return std::nullopt;
    flags = flag.size() < flags.size() ? flags.substr(flag.size() + 1) : std::string_view();
  }
  if (target.empty()) return query.empty() ? std::optional<TIrcUrl>(url) : std::nullopt;

  const auto name = PercentDecoded(target);
  if (!name || !FitsTheProtocol(*name)) return std::nullopt;
  if (isNick) {
    if (IsChannelMark(name->front()) || !query.empty()) return std::nullopt;
    url.nick = *name;
    return url;
  }
  url.channel = IsChannelMark(name->front()) ? *name : "#" + *name;
  if (url.channel.size() > kLongestName || url.channel.size() < 2) return std::nullopt;
  if (!query.empty()) {
    if (StartsWithNoCase(query, "key=")) query.remove_prefix(4);
    const auto key = PercentDecoded(query);
    if (!key || !FitsTheProtocol(*key)) return std::nullopt;
    url.key = *key;
  }
  return url;
}

// Host names hold none of the bytes IRC folds apart from letters, so the
// names' rule is the letters' one here; an address written in another form
// ("::1" against "0:0::1") is another host, and the link gets a connection
// of its own.
bool IrcUrlServedBy(const TIrcUrl& url, const TServerEndpoint& endpoint) {
  return url.port == endpoint.port && (endpoint.secure || !url.secure) && SameName(url.host, endpoint.host);
}
