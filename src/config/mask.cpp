/*
 * Matches IRC wildcard masks against addresses and builds ban masks from them. MatchMask walks the
 * mask segment by segment, finding each literal with FindFolded or EqualFoldedAt; both fold case
 * through IRCUpperCase. MatchesEveryone and MatchesAnyInList are built on MatchMask. BuildMask
 * splits an address into nick, user and host, then rewrites each part by the 2-bit field that
 * MaskTypeField takes from the type byte. A dotted-quad host is rewritten octet by octet, a named
 * host as a host part plus a domain of its last one or two labels.
 */
#include "config/mask.h"

#include <vector>

#include "config/names.h"

bool HasWildcards(std::string_view text) {
  return text.find_first_of("*?") != std::string_view::npos;
}

bool MatchesEveryone(std::string_view mask) {
  const std::string trimmed = Trim(mask);
  // Any letter or digit rules the mask out at once; the two probe addresses then check that its
  // wildcards cover both a minimal address and a long one.
  if (trimmed.empty() || trimmed.find_first_not_of("*?!@") != std::string::npos) return false;
  return MatchMask(trimmed, "a!b@c") && MatchMask(trimmed, "qualcuno!utente@host.esempio.it");
}

namespace {

// Both sides fold with IRCUpperCase, so '{' and '[' count as the same character, just like 'a' and
// 'A'.
bool SameFolded(char a, char b) { return IRCUpperCase(a) == IRCUpperCase(b); }

bool EqualFoldedAt(std::string_view text, std::size_t at, std::string_view literal) {
  // Written as a subtraction so that a position past the end, or a literal longer than what
  // remains, is refused without computing at + size.
  if (at > text.size() || text.size() - at < literal.size()) return false;
  for (std::size_t j = 0; j < literal.size(); ++j)
    if (!SameFolded(text[at + j], literal[j])) return false;
  return true;
}

// First occurrence of `literal` in `text`, both compared folded. Masks and
// texts both come from the network, so the search is linear in their sizes
// (Knuth-Morris-Pratt): a long nick against a long line costs no more than
// reading them.
std::size_t FindFolded(std::string_view text, std::string_view literal) {
  if (literal.size() > text.size()) return std::string_view::npos;
  // The border table of the literal; short literals (nearly all) need no heap.
  std::size_t onStack[64];
  std::vector<std::size_t> onHeap;
  std::size_t* border = onStack;
  if (literal.size() > std::size(onStack)) {
    onHeap.resize(literal.size());
    border = onHeap.data();
  }
  // border[i] is the length of the longest proper prefix of literal[0..i] that is also its suffix;
  // for "abab" the table is 0, 0, 1, 2.
  border[0] = 0;
  for (std::size_t i = 1, k = 0; i < literal.size(); ++i) {
    while (k > 0 && !SameFolded(literal[i], literal[k])) k = border[k - 1];
    if (SameFolded(literal[i], literal[k])) ++k;
    border[i] = k;
  }
  for (std::size_t i = 0, k = 0; i < text.size(); ++i) {
    while (k > 0 && !SameFolded(text[i], literal[k])) k = border[k - 1];
    if (SameFolded(text[i], literal[k])) ++k;
    // k has reached the literal's length, so the match ends at i; "ab" in "xab" ends at i = 2 and
    // starts at 1.
    if (k == literal.size()) return i + 1 - literal.size();
  }
  return std::string_view::npos;
}

}  // namespace

// The mask is walked as segments: an optional single wildcard, then the
// literal run up to the next wildcard.
bool MatchMask(std::string_view mask, std::string_view text) {
  // An empty mask matches only an empty text.
  if (mask.empty()) return text.empty();
  std::string_view rest = text;
  char lastWildcard = 0;
  std::size_t i = 0;
  while (i < mask.size()) {
    char wildcard = 0;
    // A wildcard opens a segment only at its start; a mask that begins with a literal gives a
    // first segment without one, and that literal must then match at position 0.
    if (mask[i] == '*' || mask[i] == '?') wildcard = mask[i++];
    std::size_t end = mask.find_first_of("*?", i);
    if (end == std::string_view::npos) end = mask.size();
    const std::string_view literal = mask.substr(i, end - i);
    i = end;
    lastWildcard = wildcard;
    if (literal.empty()) {
      // A '?' followed directly by another wildcard or by the mask's end consumes nothing; it only
      // requires at most one character to remain, so "a?" matches "a" and "ab" but not "abc".
      if (wildcard == '?' && rest.size() > 1) return false;
      continue;
    }
    // Only the first occurrence counts: the matcher never backtracks.
    std::size_t at;
    if (wildcard == '*') {
      at = FindFolded(rest, literal);
      if (at == std::string_view::npos) return false;
    } else if (wildcard == '?') {
      // The first occurrence must be the one at the second character.
      at = 1;
      // "?b" against "ab" passes (no "b" at 0, one at 1), but against "bb" it fails because "b"
      // also occurs at 0.
      if (EqualFoldedAt(rest, 0, literal) || !EqualFoldedAt(rest, 1, literal)) return false;
    } else {
      at = 0;
      if (!EqualFoldedAt(rest, 0, literal)) return false;
    }
    rest.remove_prefix(at + literal.size());
  }
  // The end check looks only at the wildcard that opened the last segment: after '*' any remaining
  // text is accepted, after '?' at most one character, otherwise nothing may remain.
  switch (lastWildcard) {
    case '*': return true;
    case '?': return rest.size() <= 1;
    default: return rest.empty();
  }
}

bool MatchesAnyInList(std::string_view commaList, std::string_view text) {
  // ForEachListItem trims each item, and an empty item (from ",," or a trailing comma) matches
  // only an empty text.
  return ForEachListItem(commaList, [&](std::string_view item) { return MatchMask(item, text); });
}

std::uint8_t MakeMaskType(int nick, int user, int host, int domain) {
  // MakeMaskType(3, 1, 0, 0) = 3 | 1 << 2 = 7; a value above 3 is cut to its low two bits.
  return static_cast<std::uint8_t>((nick & 3) | (user & 3) << 2 | (host & 3) << 4 | (domain & 3) << 6);
}

// MaskTypeField(7, 1) = (7 >> 2) & 3 = 1, the user field.
int MaskTypeField(std::uint8_t type, int index) { return (type >> (2 * index)) & 3; }

std::uint8_t PresetMaskType(int preset) {
  static const int kPresets[11][4] = {
      {3, 0, 0, 0}, {3, 1, 0, 0}, {3, 3, 0, 0}, {3, 1, 3, 0}, {3, 3, 3, 0}, {0, 0, 0, 0},
      {0, 1, 0, 0}, {0, 3, 0, 0}, {0, 1, 3, 0}, {0, 3, 3, 0}, {0, 3, 3, 3}};
  // Preset 4 is {3, 3, 3, 0}, so its type is 3 | 12 | 48 = 63; preset 5 gives type 0, which
  // BuildMask returns as the address unchanged.
  if (preset < 0 || preset > 10) preset = 0;
  const int* f = kPresets[preset];
  return MakeMaskType(f[0], f[1], f[2], f[3]);
}

namespace {

std::string ApplyField(const std::string& part, int field) {
  // A missing part stays empty rather than becoming "*"; mfFirst turns "anna" into "*nna", and
  // mfLast turns it into "ann*".
  if (part.empty()) return part;
  switch (field) {
    case mfFirst: return "*" + part.substr(1);
    case mfLast: return part.substr(0, part.size() - 1) + "*";
    case mfWhole: return "*";
    default: return part;
  }
}

bool IsNumericHost(const std::string& host) {
  if (host.empty()) return false;
  int dots = 0;
  for (char c : host) {
    if (c == '.') ++dots;
    else if (c < '0' || c > '9') return false;
  }
  // Exactly three dots is what lets NumericHostMask index four parts from SplitDots.
  return dots == 3;
}

std::vector<std::string> SplitDots(const std::string& host) {
  std::vector<std::string> parts;
  std::size_t start = 0;
  for (;;) {
    std::size_t dot = host.find('.', start);
    parts.push_back(host.substr(start, dot - start));
    if (dot == std::string::npos) break;
    start = dot + 1;
  }
  return parts;
}

std::string NumericHostMask(const std::string& host, int hostField, int domainField) {
  std::vector<std::string> p = SplitDots(host);  // a, b, c, d
  if (hostField != mfKeep) p[3] = "*";
  if (hostField == mfWhole) p[2] = "*";
  if (domainField != mfKeep) p[1] = "*";
  if (domainField == mfWhole) p[0] = "*";
  std::string out;
  for (std::size_t i = 0; i < p.size(); ++i) {
    if (i > 0 && p[i] == "*" && p[i - 1] == "*") continue;
    if (i > 0) out += '.';
    out += p[i];
  }
  return out;
}

// Dial-up style host names carry a number that changes on every call:
// the digits become one "*" so the mask survives the next connection.
std::string StarDigits(const std::string& hostPart) {
  std::string out;
  for (char c : hostPart) {
    const bool afterStar = !out.empty() && out.back() == '*';
    if (c >= '0' && c <= '9') {
      // Each run of digits and dashes that follows a star adds nothing more, so "ppp-12-34"
      // becomes "ppp-*".
      if (!afterStar) out += '*';
    } else if (c == '-') {
      if (!afterStar) out += c;
    } else {
      out += c;
    }
  }
  return out;
}

std::string NamedHostMask(const std::string& host, int hostField, int domainField) {
  std::string hostPart, domain;
  std::size_t last = host.rfind('.');
  if (last == std::string::npos) {
    hostPart = host;
  } else {
    // With at least two dots the domain is the last two labels, otherwise the last one:
    // "a.b.example.org" gives host part "a.b" and domain "example.org", while "host.org" gives
    // "host" and "org".
    std::size_t secondLast = last == 0 ? std::string::npos : host.rfind('.', last - 1);
    if (secondLast == std::string::npos) {
      hostPart = host.substr(0, last);
      domain = host.substr(last + 1);
    } else {
      hostPart = host.substr(0, secondLast);
      domain = host.substr(secondLast + 1);
    }
  }
  const bool hasDigits = hostPart.find_first_of("0123456789") != std::string::npos;
  // When the host part holds digits, starring one end is replaced by starring its digits, so
  // "ppp-12.dial" with mfFirst gives "ppp-*.dial".
  if ((hostField == mfFirst || hostField == mfLast) && hasDigits)
    hostPart = StarDigits(hostPart);
  else
    hostPart = ApplyField(hostPart, hostField);
  domain = ApplyField(domain, domainField);

  if (hostPart == "*" && domain == "*") return "*";
  return domain.empty() ? hostPart : hostPart + "." + domain;
}

}  // namespace

std::string BuildMask(std::string_view address, std::uint8_t type) {
  if (type == 0) return std::string(address);
  // This is checked first because ApplyField keeps empty parts empty, so 255 on an address without
  // a user or host would not give three stars.
  if (type == 255) return "*!*@*";
  AddressParts a = SplitAddress(address);
  const std::string nick = ApplyField(a.nick, MaskTypeField(type, 0));
  const std::string user = ApplyField(a.user, MaskTypeField(type, 1));
  const int hostField = MaskTypeField(type, 2), domainField = MaskTypeField(type, 3);
  const std::string host = IsNumericHost(a.host) ? NumericHostMask(a.host, hostField, domainField)
                                                 : NamedHostMask(a.host, hostField, domainField);
  // "anna!~a@ppp-12.dial.example.org" with type 7 gives "*!*a@ppp-12.dial.example.org".
  return nick + "!" + user + "@" + host;
}
