#include "text/text_links.h"

#include <algorithm>
#include <array>
#include <cctype>

namespace {

bool IsAsciiAlnum(char c) { return std::isalnum(static_cast<unsigned char>(c)) != 0; }

// A link begins a word: at the start, or after a space or punctuation that
// cannot be part of a name before it ("x#y" and "forum.www.it" are not).
bool StartsWord(std::string_view text, std::size_t i) {
  if (i == 0) return true;
  const auto c = static_cast<unsigned char>(text[i - 1]);
  if (c >= 0x80) return false;  // inside a word of another script
  return !IsAsciiAlnum(static_cast<char>(c)) && std::string_view("#&.-_/@:%+~").find(static_cast<char>(c)) == std::string_view::npos;
}

bool StartsWithNoCase(std::string_view text, std::size_t i, std::string_view word) {
  if (text.size() - i < word.size()) return false;
  for (std::size_t k = 0; k < word.size(); ++k)
    if (std::tolower(static_cast<unsigned char>(text[i + k])) != word[k]) return false;
  return true;
}

// Where an address or a name stops: spaces and controls always; quotes and
// angle brackets are how text around an address encloses it.
bool EndsAddress(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u <= 0x20 || u == 0x7F || c == '"' || c == '<' || c == '>';
}

// A channel name stops where the protocol stops it, and at the quotes a
// sentence puts around it.
bool EndsChannel(char c) {
  const auto u = static_cast<unsigned char>(c);
  return u <= 0x20 || u == 0x7F || c == ',' || c == '"' || c == '<' || c == '>';
}

// Drops what a sentence puts after a link: punctuation, quotes, and a
// closing bracket that does not close one opened inside the link
// ("(vedi http://x.it/a)" loses it, "http://it.wikipedia.org/wiki/A_(b)"
// keeps it).
std::size_t TrimTrail(std::string_view text, std::size_t begin, std::size_t end) {
  static constexpr std::array<std::pair<char, char>, 3> kPairs{{{'(', ')'}, {'[', ']'}, {'{', '}'}}};
  while (end > begin) {
    const char last = text[end - 1];
    if (std::string_view(".,;:!?'").find(last) != std::string_view::npos) {
      --end;
      continue;
    }
    bool dropped = false;
    for (auto [open, close] : kPairs) {
      if (last != close) continue;
      const std::string_view link = text.substr(begin, end - begin);
      if (std::count(link.begin(), link.end(), open) < std::count(link.begin(), link.end(), close)) {
        --end;
        dropped = true;
      }
    }
    if (!dropped) break;
  }
  return end;
}

std::size_t Extent(std::string_view text, std::size_t from, bool (*ends)(char)) {
  std::size_t end = from;
  while (end < text.size() && !ends(text[end])) ++end;
  return end;
}

}  // namespace

std::vector<TTextLink> FindTextLinks(std::string_view plain) {
  static constexpr std::array<std::string_view, 3> kSchemes{"http://", "https://", "ftp://"};
  std::vector<TTextLink> links;
  std::size_t i = 0;
  while (i < plain.size()) {
    const char c = plain[i];
    const bool candidate = c == '#' || c == 'h' || c == 'H' || c == 'f' || c == 'F' || c == 'w' || c == 'W';
    if (!candidate || !StartsWord(plain, i)) {
      ++i;
      continue;
    }
    if (c == '#') {
      const std::size_t end = TrimTrail(plain, i, Extent(plain, i + 1, EndsChannel));
      const std::string_view name = plain.substr(i, end - i);
      // "#" alone is no name, and "#3" is how people number things.
      if (name.size() > 1 && name.find_first_not_of("#0123456789") != std::string_view::npos) {
        links.push_back({i, end, TLinkKind::Channel, std::string(name)});
        i = end;
        continue;
      }
      ++i;
      continue;
    }
    std::size_t after = 0;
    for (std::string_view scheme : kSchemes)
      if (StartsWithNoCase(plain, i, scheme)) after = i + scheme.size();
    const bool www = after == 0 && StartsWithNoCase(plain, i, "www.");
    if (www) after = i + 4;
    if (after == 0) {
      ++i;
      continue;
    }
    const std::size_t end = TrimTrail(plain, i, Extent(plain, after, EndsAddress));
    // An address names at least a host: "http://" or "www." alone are words.
    const auto first = after < end ? static_cast<unsigned char>(plain[after]) : 0;
    if (first != 0 && (IsAsciiAlnum(static_cast<char>(first)) || first == '[' || first >= 0x80)) {
      std::string target(plain.substr(i, end - i));
      if (www) target.insert(0, "http://");
      links.push_back({i, end, TLinkKind::Web, std::move(target)});
      i = end;
      continue;
    }
    i = after;
  }
  return links;
}

const TTextLink* LinkAtOffset(const std::vector<TTextLink>& links, std::size_t offset) {
  for (const TTextLink& link : links)
    if (link.begin <= offset && offset < link.end) return &link;
  return nullptr;
}
