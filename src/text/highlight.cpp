#include "text/highlight.h"

#include <cctype>
#include <string>

#include "config/global_data.h"
#include "config/names.h"
#include "platform/beep.h"

namespace {

// The characters a nick is made of: a neighbour of one of them would make
// the match part of a longer nick.
bool NickCharacter(char c) {
  const unsigned char b = static_cast<unsigned char>(c);
  return std::isalnum(b) || std::string_view("[]\\`_^{|}-").find(c) != std::string_view::npos || b >= 0x80;
}

bool HoldsAWord(std::string_view text) {
  const TGlobalData& data = GlobalData();
  if (!data.Read(settings::EvidenceActive)) return false;
  std::string words = data.Read(settings::EvidenceWords);
  std::string_view list(words);
  std::size_t start = 0;
  while (start <= list.size()) {
    std::size_t comma = list.find(',', start);
    if (comma == std::string_view::npos) comma = list.size();
    std::string_view word = list.substr(start, comma - start);
    // An empty item would be found in every text.
    if (!word.empty() && ContainsText(text, word) != 0) return true;
    start = comma + 1;
  }
  return false;
}

}  // namespace

bool NamesNick(std::string_view text, std::string_view nick, TCaseFold fold) {
  if (nick.empty() || nick.size() > text.size()) return false;
  if (!fold) fold = FoldAsciiLetter;
  const char first = fold(nick[0]);
  // Every case rule pairs letters 32 apart ("A" and "a", "[" and "{"), so a
  // byte that differs from the nick's first in more than that bit cannot
  // start it: most bytes of a message are passed over without folding.
  const unsigned char key = static_cast<unsigned char>(nick[0]) | 0x20;
  for (std::size_t at = 0; at + nick.size() <= text.size(); ++at) {
    if ((static_cast<unsigned char>(text[at]) | 0x20) != key || fold(text[at]) != first) continue;
    std::size_t i = 1;
    while (i < nick.size() && fold(text[at + i]) == fold(nick[i])) ++i;
    if (i < nick.size()) continue;
    const bool startsWord = at == 0 || !NickCharacter(text[at - 1]);
    const bool endsWord = at + nick.size() == text.size() || !NickCharacter(text[at + nick.size()]);
    if (startsWord && endsWord) return true;
  }
  return false;
}

bool IsHighlighted(std::string_view text, std::string_view ownNick, TCaseFold fold) {
  const TGlobalData& data = GlobalData();
  const bool hit = HoldsAWord(text) || (data.Read(settings::EvidenceOwnNick) && NamesNick(text, ownNick, fold));
  if (hit && data.Read(settings::EvidenceActive) && data.Read(settings::EvidenceBeep)) platform::Beep();
  return hit;
}
