/*
 * Filters identity text by the character rules its header gives, one character at a time.
 */
#include "config/identity_filters.h"

bool NickCharacterAllowed(char c, bool first) {
  if (c == '-' || (c >= 'A' && c <= '_') || (c >= 'a' && c <= '}')) return true;
  return !first && c >= '0' && c <= '9';
}

bool UserNameCharacterAllowed(char c) { return c > ' ' && c <= '~'; }

std::string FilterNick(const std::string& text) {
  std::string out;
  // out.empty() makes the first kept character count as first, so "9nick" becomes "nick".
  for (char c : text)
    if (NickCharacterAllowed(c, out.empty())) out += c;
  return out;
}

std::string FilterUserName(const std::string& text) {
  std::string out;
  for (char c : text)
    if (UserNameCharacterAllowed(c)) out += c;
  return out;
}
