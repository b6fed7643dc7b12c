#pragma once
// Wildcard masks over addresses ("nick!user@host") and the ban masks built
// from an address by a mask type.
#include <cstdint>
#include <string>
#include <string_view>

bool HasWildcards(std::string_view text);

// "*" any run, "?" one character, IRC case folding. The matcher takes the
// first occurrence of each literal and never backtracks: stored masks of
// users' databases were written against exactly this behaviour.
bool MatchMask(std::string_view mask, std::string_view text);

// A mask no address escapes ("*!*@*", "*", "*@*"...): nothing in it but
// wildcards and the separators, and it matches any address, the shortest
// as well as a long one.
bool MatchesEveryone(std::string_view mask);

// True at the first item of the comma list (items trimmed) that matches.
bool MatchesAnyInList(std::string_view commaList, std::string_view text);

// A mask type is one byte of four 2-bit fields: nick (bits 0-1), user (2-3),
// host (4-5), domain (6-7). Each field: 0 keep, 1 star the first character,
// 2 star the last character, 3 star the whole part.
enum MaskField : int { mfKeep = 0, mfFirst = 1, mfLast = 2, mfWhole = 3 };

std::uint8_t MakeMaskType(int nick, int user, int host, int domain);
int MaskTypeField(std::uint8_t type, int index);  // index 0 nick .. 3 domain

// The ban type presets 0-10 offered by number; any other number gives preset 0.
std::uint8_t PresetMaskType(int preset);

// Type 0 gives the address unchanged, 255 gives "*!*@*".
std::string BuildMask(std::string_view address, std::uint8_t type);
