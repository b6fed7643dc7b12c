// Masks and names with arbitrary bytes: the wildcard matcher, comma lists,
// IRC case folding and the nick-list order, and the ban masks built from an
// address by every preset type.
//
// Input: the mask, "\n", the text (an address or a name).
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>

#include "config/mask.h"
#include "config/names.h"
#include "fuzz_check.h"

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  const std::string_view input(reinterpret_cast<const char*>(data), size);
  const std::size_t nl = input.find('\n');
  const std::string_view mask = input.substr(0, nl);
  const std::string_view text = nl == std::string_view::npos ? std::string_view() : input.substr(nl + 1);

  const bool matches = MatchMask(mask, text);
  FUZZ_CHECK(MatchMask("*", text));
  if (!HasWildcards(mask)) {
    // Without wildcards a mask is a name: equal under IRC case folding.
    FUZZ_CHECK(matches == SameName(mask, text));
    FUZZ_CHECK(MatchMask(mask, mask));
  }
  MatchesAnyInList(mask, text);
  InList(mask, text);
  ContainsText(text, mask);

  // Names: folding is consistent and the order is an order.
  FUZZ_CHECK(SameName(mask, text) == SameName(text, mask));
  FUZZ_CHECK(SameName(text, IRCUpperCase(text)) && SameName(text, IRCLowerCase(text)));
  FUZZ_CHECK(CompareNames(mask, text) == -CompareNames(text, mask));
  FUZZ_CHECK(CompareNames(text, text) == 0);
  SplitAddress(text);
  SplitWords(text);
  StripNickPrefix(text);
  MakeOpNick(text);
  MakeVoicedNick(text);
  IsChannelName(text);
  IsDottedAddress(text);

  // Ban masks from the text as an address: the fixed types, every preset and
  // one type picked by the first byte of the mask.
  FUZZ_CHECK(BuildMask(text, 0) == text);
  FUZZ_CHECK(BuildMask(text, 255) == "*!*@*");
  for (int preset = 0; preset <= 10; ++preset) BuildMask(text, PresetMaskType(preset));
  if (!mask.empty()) BuildMask(text, static_cast<std::uint8_t>(mask[0]));
  return 0;
}
