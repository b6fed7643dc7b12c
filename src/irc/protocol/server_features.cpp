/*
 * Keeps the 005 tokens a server announces and turns the few that shape the protocol into ready
 * answers, falling back to the old defaults whenever a token is missing, withdrawn or unreadable.
 * Take walks the words of one line and stores each raw value in tokens_, while Apply resets and
 * re-derives the matching field: prefix marks, case rule, channel types, nick length, modes per
 * line or CHANMODES groups. Reset, also run by the constructor, clears everything for a new
 * connection. The free functions fold case byte by byte under the three mappings.
 */
#include "irc/protocol/server_features.h"

#include <algorithm>
#include <charconv>

#include "irc/protocol/irc_event.h"

// Every mapping folds a-z; only the two rfc1459 rules fold braces and bar, and only plain Rfc1459
// folds tilde. For example, '~' stays '~' under StrictRfc1459.
char FoldCase(TCaseMapping mapping, char c) {
  const unsigned char b = static_cast<unsigned char>(c);
  if (b >= 'a' && b <= 'z') return static_cast<char>(b - 32);
  if (mapping == TCaseMapping::Ascii) return c;
  if (b >= '{' && b <= '}') return static_cast<char>(b - 32);  // {|} are [\]
  if (mapping == TCaseMapping::Rfc1459 && b == '~') return '^';
  return c;
}

namespace {
char FoldAscii(char c) { return FoldCase(TCaseMapping::Ascii, c); }
char FoldRfc1459(char c) { return FoldCase(TCaseMapping::Rfc1459, c); }
char FoldStrict(char c) { return FoldCase(TCaseMapping::StrictRfc1459, c); }
}  // namespace

// Any mapping other than Ascii and StrictRfc1459 gets the Rfc1459 folder.
char (*CaseFolder(TCaseMapping mapping))(char) {
  switch (mapping) {
    case TCaseMapping::Ascii: return FoldAscii;
    case TCaseMapping::StrictRfc1459: return FoldStrict;
    default: return FoldRfc1459;
  }
}

bool SameNameUnder(TCaseMapping mapping, std::string_view a, std::string_view b) {
  // Folding never changes a length, so a size mismatch settles it at once; "Nick[" and "nick{"
  // match under Rfc1459 but not under Ascii.
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (FoldCase(mapping, a[i]) != FoldCase(mapping, b[i])) return false;
  return true;
}

namespace {

constexpr std::string_view kOldChannelTypes = "#&!";
constexpr std::size_t kMostModesPerLine = 12;

// A number of a token's value, or nothing when it is not one.
std::optional<std::size_t> Number(std::string_view text) {
  std::size_t value = 0;
  const auto [end, error] = std::from_chars(text.data(), text.data() + text.size(), value);
  // An empty text, trailing bytes or an out-of-range value give nothing: "12x" and "" fail, "007"
  // gives 7.
  if (error != std::errc() || end != text.data() + text.size() || text.empty()) return std::nullopt;
  return value;
}

// Only printable ASCII, and each byte once: a mode letter or a mark.
bool PlainLetters(std::string_view text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const unsigned char c = static_cast<unsigned char>(text[i]);
    if (c <= ' ' || c >= 127 || c == ',' || c == ':') return false;
    // find returns the first position, so a repeated byte is caught at its later index: "oo" fails
    // at i = 1.
    if (text.find(text[i]) != i) return false;
  }
  return true;
}

}  // namespace

void TServerFeatures::Reset() {
  tokens_.clear();
  prefixModes_ = "ov";
  prefixSymbols_ = "@+";
  caseMapping_ = TCaseMapping::Rfc1459;
  channelTypes_ = std::string(kOldChannelTypes);
  nickLength_ = 0;
  modesPerLine_ = 3;
  for (std::string& group : chanModes_) group.clear();
  chanModesKnown_ = false;
}

// ":server 005 nick TOKEN TOKEN=value -TOKEN :are supported by this server"
void TServerFeatures::Take(const TIRCEvent& isupport) {
  const int count = isupport.ParamCount();
  // Param(1) is the target nick, so tokens start at the second parameter.
  for (int i = 2; i <= count; ++i) {
    const std::string_view word = isupport.Param(i);
    // The closing "are supported by this server" is no token.
    if (word.empty() || word.find(' ') != std::string_view::npos) continue;
    if (word[0] == '-') {
      // The server withdraws a token: what it governed is as of old again.
      const std::string name(word.substr(1));
      // Only a token kept before is withdrawn; a "-NAME" for an unknown token changes nothing.
      if (tokens_.erase(name) > 0) Apply(name, std::string(), true);
      continue;
    }
    const std::size_t equals = word.find('=');
    std::string name(word.substr(0, equals));
    std::string value(equals == std::string_view::npos ? std::string_view() : word.substr(equals + 1));
    // Once kMostTokens names are kept, new names are skipped, but known ones still update.
    if (tokens_.size() >= kMostTokens && tokens_.count(name) == 0) continue;
    Apply(name, value, false);
    tokens_[std::move(name)] = std::move(value);
  }
}

void TServerFeatures::Apply(const std::string& name, const std::string& value, bool withdrawn) {
  if (name == "PREFIX") {
    prefixModes_ = "ov";
    prefixSymbols_ = "@+";
    if (!withdrawn) ReadPrefix(value);
  } else if (name == "CASEMAPPING") {
    // Any other value, including none, gives Rfc1459.
    caseMapping_ = value == "ascii"            ? TCaseMapping::Ascii
                   : value == "strict-rfc1459" ? TCaseMapping::StrictRfc1459
                                               : TCaseMapping::Rfc1459;
  } else if (name == "CHANTYPES") {
    // The old three always stay, and the cap of eight leaves room for at most five additions, each
    // checked on its own and never repeated.
    channelTypes_ = std::string(kOldChannelTypes);
    for (char c : value)
      if (PlainLetters(std::string(1, c)) && channelTypes_.find(c) == std::string::npos && channelTypes_.size() < 8)
        channelTypes_ += c;
  } else if (name == "NICKLEN") {
    // A value that is no number gives 0, the "not said" answer.
    nickLength_ = std::min<std::size_t>(Number(value).value_or(0), 512);
  } else if (name == "MODES") {
    // "MODES" without a number sets no limit: the most a line holds.
    const std::size_t modes = value.empty() && !withdrawn ? kMostModesPerLine : Number(value).value_or(3);
    modesPerLine_ = std::clamp<std::size_t>(modes, 1, kMostModesPerLine);
  } else if (name == "CHANMODES") {
    // Cleared first, so an unreadable value leaves ModeKind answering Unknown.
    for (std::string& group : chanModes_) group.clear();
    chanModesKnown_ = false;
    if (!withdrawn) ReadChanModes(value);
  }
}

// "(qaohv)~&@%+": as many marks as modes, none twice, at most eight.
void TServerFeatures::ReadPrefix(std::string_view value) {
  if (value.empty()) {  // the server gives nobody a mark
    prefixModes_.clear();
    prefixSymbols_.clear();
    return;
  }
  // A malformed value keeps the "ov"/"@+" defaults Apply has just set.
  if (value[0] != '(') return;
  const std::size_t close = value.find(')');
  if (close == std::string_view::npos) return;
  const std::string_view modes = value.substr(1, close - 1), symbols = value.substr(close + 1);
  if (modes.size() != symbols.size() || modes.size() > kMostPrefixes) return;
  if (!PlainLetters(modes) || !PlainLetters(symbols)) return;
  prefixModes_ = std::string(modes);
  prefixSymbols_ = std::string(symbols);
}

// "beI,k,l,imnpst": list, setting, set-only and flag modes.
void TServerFeatures::ReadChanModes(std::string_view value) {
  std::size_t group = 0, start = 0;
  // Groups past the fourth are ignored, and missing ones stay empty. A bad group stops the loop
  // with chanModesKnown_ still false, even though earlier groups were filled.
  while (group < 4) {
    const std::size_t comma = std::min(value.find(',', start), value.size());
    const std::string_view letters = value.substr(start, comma - start);
    if (!PlainLetters(letters)) return;
    chanModes_[group++] = std::string(letters);
    if (comma == value.size()) break;
    start = comma + 1;
  }
  chanModesKnown_ = true;
}

std::optional<std::string> TServerFeatures::Value(std::string_view token) const {
  const auto it = tokens_.find(std::string(token));
  if (it == tokens_.end()) return std::nullopt;
  return it->second;
}

char TServerFeatures::ModeOfSymbol(char symbol) const {
  const std::size_t at = prefixSymbols_.find(symbol);
  // The same index works in both strings because ReadPrefix only accepts modes and symbols of
  // equal length.
  return at == std::string::npos ? 0 : prefixModes_[at];
}

char TServerFeatures::SymbolOfMode(char mode) const {
  const std::size_t at = prefixModes_.find(mode);
  return at == std::string::npos ? 0 : prefixSymbols_[at];
}

bool TServerFeatures::IsChannel(std::string_view name) const {
  // A lone "#" is not a channel name.
  return name.size() > 1 && channelTypes_.find(name[0]) != std::string::npos;
}

// "TARGMAX=PRIVMSG:4,NOTICE:4,KICK:,WHOIS:1"
std::size_t TServerFeatures::TargetsPerCommand(std::string_view command) const {
  // Here "PRIVMSG:4" gives 4, "KICK:" gives 0 (no limit), "WHOIS:x" and "X:0" give 1, and an
  // unlisted command gives 1.
  const auto targmax = Value("TARGMAX");
  if (!targmax) return 1;
  std::string_view rest = *targmax;
  while (!rest.empty()) {
    const std::size_t comma = std::min(rest.find(','), rest.size());
    const std::string_view item = rest.substr(0, comma);
    rest.remove_prefix(std::min(comma + 1, rest.size()));
    const std::size_t colon = item.find(':');
    if (colon == std::string_view::npos || item.substr(0, colon) != command) continue;
    const std::string_view number = item.substr(colon + 1);
    if (number.empty()) return 0;
    return std::max<std::size_t>(Number(number).value_or(1), 1);
  }
  return 1;
}

TChannelModeKind TServerFeatures::ModeKind(char mode) const {
  // Prefix modes are checked first, so a letter that is in both PREFIX and CHANMODES counts as
  // Member.
  if (prefixModes_.find(mode) != std::string::npos) return TChannelModeKind::Member;
  if (!chanModesKnown_) return TChannelModeKind::Unknown;
  static constexpr TChannelModeKind kKinds[] = {TChannelModeKind::List, TChannelModeKind::Setting,
                                                TChannelModeKind::SetOnly, TChannelModeKind::Flag};
  for (int group = 0; group < 4; ++group)
    if (chanModes_[group].find(mode) != std::string::npos) return kKinds[group];
  return TChannelModeKind::Unknown;
}

std::size_t TServerFeatures::MonitorLimit() const {
  const auto monitor = Value("MONITOR");
  // "MONITOR=100" gives 100, a bare "MONITOR" gives kUnlimited, and "MONITOR=abc" gives 0, as if
  // the watch were not offered.
  if (!monitor) return 0;
  if (monitor->empty()) return kUnlimited;
  return Number(*monitor).value_or(0);
}
