#pragma once
// Nick and channel names under IRC rules: case folding, comparison, the
// nick-list prefixes "@" and "+", and comma lists of names.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// Removes every byte of code 32 or less from both ends.
std::string Trim(std::string_view text);

// a-z and the three bytes { | } fold to A-Z [ \ ]; "~" is left alone.
char IRCUpperCase(char c);
char IRCLowerCase(char c);
std::string IRCUpperCase(std::string_view text);
std::string IRCLowerCase(std::string_view text);

// Equal under IRC case folding. Used for nicks, channels, passwords.
bool SameName(std::string_view a, std::string_view b);

// Nick-list order: -1, 0 or 1. Ops ("@") sort before voiced ("+"), both
// before everything else; letters compare without regard to case.
int CompareNames(std::string_view a, std::string_view b);
// The name as the bytes CompareNames weighs it by: two such strings compare
// (byte by byte, then shorter first) as CompareNames compares the names, so
// a list can keep them and sort with plain byte comparisons.
std::string NameWeights(std::string_view name);

// 1-based position of word inside text, both IRC upper-cased; 0 when absent.
std::size_t ContainsText(std::string_view text, std::string_view word);

// True when the comma list holds the name (items trimmed, IRC case).
bool InList(std::string_view commaList, std::string_view name);

// The items of a comma list, trimmed, empty ones included; `visit` answers
// true to stop. Answers whether a visit stopped the walk.
bool ForEachListItem(std::string_view commaList, const std::function<bool(std::string_view)>& visit);

// The words of a text separated by single spaces, empty ones left out.
std::vector<std::string_view> SplitWords(std::string_view text);

// The nick-list prefixes.
std::string StripNickPrefix(std::string_view nick);  // one leading "@" or "+"
std::string MakeOpNick(std::string_view nick);       // "+x" -> "@x", "x" -> "@x"
std::string MakeVoicedNick(std::string_view nick);   // "x" -> "+x"; "@x", "+x" unchanged
bool IsOpNick(std::string_view nick);
bool IsVoicedNick(std::string_view nick);

// After trimming, the first byte is "!", "#" or "&".
bool IsChannelName(std::string_view text);
// After trimming, only digits and dots, and at most three dots.
bool IsDottedAddress(std::string_view text);

// Nick, user and host of "nick!user@host".
struct AddressParts {
  std::string nick;
  std::string user;
  std::string host;
};
AddressParts SplitAddress(std::string_view address);
