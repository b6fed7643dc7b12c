/*
 * Text helpers for IRC names: trimming, case folding under IRC rules, comparing and sorting nicks,
 * comma lists, words, nick prefixes and address parts. Case folding underlies the rest, since
 * SameName, CompareNames, ContainsText and InList all compare through IRCUpperCase.
 * ForEachListItem is the walker of comma lists that both InList and MatchesAnyInList use.
 */
#include "config/names.h"

#include <algorithm>

std::string Trim(std::string_view text) {
  // Any byte up to 32 counts as blank, control characters as well as the space.
  auto blank = [](char c) { return static_cast<unsigned char>(c) <= 32; };
  std::size_t begin = 0, end = text.size();
  while (begin < end && blank(text[begin])) ++begin;
  while (end > begin && blank(text[end - 1])) --end;
  return std::string(text.substr(begin, end - begin));
}

char IRCUpperCase(char c) {
  unsigned char b = static_cast<unsigned char>(c);
  // Bytes 97-125 are 'a'-'z' plus '{', '|' and '}', which fold to '[', '\' and ']'; so "nick{1}"
  // and "NICK[1]" are the same name.
  return (b >= 97 && b <= 125) ? static_cast<char>(b - 32) : c;
}

char IRCLowerCase(char c) {
  unsigned char b = static_cast<unsigned char>(c);
  return (b >= 65 && b <= 93) ? static_cast<char>(b + 32) : c;
}

std::string IRCUpperCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = IRCUpperCase(c);
  return out;
}

std::string IRCLowerCase(std::string_view text) {
  std::string out(text);
  for (char& c : out) c = IRCLowerCase(c);
  return out;
}

bool SameName(std::string_view a, std::string_view b) {
  if (a.size() != b.size()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (IRCUpperCase(a[i]) != IRCUpperCase(b[i])) return false;
  return true;
}

namespace {

// The prefixes of the nick list sort first: "@" before "+" before the rest.
unsigned SortKey(char c) {
  switch (c) {
    // '@' and '+' take the keys of '!' and '"', and those two take the keys '@' and '+' had, so
    // all other bytes keep their order.
    case '@': return 33;
    case '+': return 34;
    case '!': return 64;
    case '"': return 43;
    default: return static_cast<unsigned char>(c);
  }
}

}  // namespace

int CompareNames(std::string_view a, std::string_view b) {
  const std::size_t n = std::min(a.size(), b.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Both sides are upper-cased first, so "anna" and "ANNA" compare equal; "@zed" against "+amy"
    // is 33 against 34, so ops sort first.
    unsigned ka = SortKey(IRCUpperCase(a[i]));
    unsigned kb = SortKey(IRCUpperCase(b[i]));
    if (ka != kb) return ka < kb ? -1 : 1;
  }
  if (a.size() == b.size()) return 0;
  // A name that is a prefix of the other sorts first.
  return a.size() < b.size() ? -1 : 1;
}

std::string NameWeights(std::string_view name) {
  // Compared as std::string, whose char comparison is unsigned, these weights order names as
  // CompareNames does, including the shorter-first rule.
  std::string weights(name.size(), '\0');
  for (std::size_t i = 0; i < name.size(); ++i) weights[i] = static_cast<char>(SortKey(IRCUpperCase(name[i])));
  return weights;
}

std::size_t ContainsText(std::string_view text, std::string_view word) {
  std::size_t at = IRCUpperCase(text).find(IRCUpperCase(word));
  // The position is 1-based so that 0 can mean not found; an empty word gives 1.
  return at == std::string::npos ? 0 : at + 1;
}

bool ForEachListItem(std::string_view commaList, const std::function<bool(std::string_view)>& visit) {
  std::size_t start = 0;
  // The loop runs while start <= size, so an empty list, or one ending in a comma, still visits a
  // final empty item.
  while (start <= commaList.size()) {
    std::size_t comma = commaList.find(',', start);
    if (comma == std::string_view::npos) comma = commaList.size();
    if (visit(Trim(commaList.substr(start, comma - start)))) return true;
    start = comma + 1;
  }
  return false;
}

bool InList(std::string_view commaList, std::string_view name) {
  return ForEachListItem(commaList, [&](std::string_view item) { return SameName(item, name); });
}

std::vector<std::string_view> SplitWords(std::string_view text) {
  std::vector<std::string_view> words;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t end = text.find(' ', start);
    if (end == std::string_view::npos) end = text.size();
    // Only spaces separate words, and a run of spaces yields no empty words.
    if (end > start) words.push_back(text.substr(start, end - start));
    start = end + 1;
  }
  return words;
}

std::string StripNickPrefix(std::string_view nick) {
  if (!nick.empty() && (nick[0] == '@' || nick[0] == '+')) nick.remove_prefix(1);
  return std::string(nick);
}

std::string MakeOpNick(std::string_view nick) {
  // A voiced nick becomes an op, so "+anna" gives "@anna".
  if (!nick.empty() && nick[0] == '+') return "@" + std::string(nick.substr(1));
  if (!nick.empty() && nick[0] == '@') return std::string(nick);
  return "@" + std::string(nick);
}

std::string MakeVoicedNick(std::string_view nick) {
  // An op keeps its "@" and is not marked voiced.
  if (!nick.empty() && (nick[0] == '+' || nick[0] == '@')) return std::string(nick);
  return "+" + std::string(nick);
}

bool IsOpNick(std::string_view nick) { return !nick.empty() && nick[0] == '@'; }
bool IsVoicedNick(std::string_view nick) { return !nick.empty() && nick[0] == '+'; }

bool IsChannelName(std::string_view text) {
  std::string t = Trim(text);
  return !t.empty() && (t[0] == '!' || t[0] == '#' || t[0] == '&');
}

bool IsDottedAddress(std::string_view text) {
  std::string t = Trim(text);
  int dots = 0;
  for (char c : t) {
    if (c == '.') ++dots;
    else if (c < '0' || c > '9') return false;
  }
  // Only digits and dots with at most three dots pass, so "127" and "1.2" count too.
  return dots <= 3;
}

AddressParts SplitAddress(std::string_view address) {
  AddressParts parts;
  std::size_t bang = address.find('!');
  std::size_t at = address.find('@');
  // Without a '!' the nick is the whole address, host included when there is an '@'; the user is
  // set only when '@' comes after '!'.
  parts.nick = std::string(address.substr(0, bang));
  if (bang != std::string_view::npos && at != std::string_view::npos && at > bang)
    parts.user = std::string(address.substr(bang + 1, at - bang - 1));
  if (at != std::string_view::npos) parts.host = std::string(address.substr(at + 1));
  return parts;
}
