#pragma once
// Formatting codes inside IRC text: bold, colour, plain, reverse and
// underline are single bytes inside UTF-8 text, the same convention other
// clients use on the wire. ParseFormatting turns such text into plain text
// and a list of attribute changes for the text view; StripFormatting keeps
// only the plain text (logs, clipboard, text effects).
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

namespace fmt_code {
inline constexpr char Bold = '\x02';
inline constexpr char Color = '\x03';
inline constexpr char Plain = '\x0F';
inline constexpr char Reverse = '\x16';
inline constexpr char Underline = '\x1F';
}  // namespace fmt_code

// Kinds of an attribute change. A colour carries bit 64 when it sets the text
// colour and bit 128 when it sets the background; masked to its low six bits
// every colour kind is 3.
enum : std::uint8_t {
  akBold = 2,
  akPlain = 15,
  akReverse = 22,
  akUnderline = 31,
  akTextColor = 67,        // 'C'
  akTextAndBackground = 195  // 'C' | 128
};

struct TIRCAttribute {
  // 1-based byte index in the plain text of the first character it applies
  // to (codes sit between UTF-8 characters, so this is where one starts);
  // plain length + 1 when the code came after the last character.
  std::int32_t Position = 1;
  std::uint8_t Kind = 0;
  // Text colour in the low four bits, background in the high four bits.
  std::uint8_t Colors = 0;

  bool IsColor() const { return (Kind & 0x3F) == 3; }
  bool SetsText() const { return IsColor() && (Kind & 64); }
  bool SetsBackground() const { return IsColor() && (Kind & 128); }
  int TextColor() const { return Colors & 0x0F; }
  int BackgroundColor() const { return Colors >> 4; }
  bool operator==(const TIRCAttribute&) const = default;
};

// In text order; changes at one position keep the order of their codes.
using TAttributeList = std::vector<TIRCAttribute>;

struct TParsedText {
  std::string plain;
  TAttributeList attributes;
};

// Never fails: every input gives some plain text.
TParsedText ParseFormatting(std::string_view text);
std::string StripFormatting(std::string_view text);

// How many bytes the formatting code at `pos` takes: 1 for bold, plain,
// reverse and underline, the colour code with the digits and comma that
// ParseFormatting reads as part of it, 0 when no code starts there. Lets
// code that must keep byte positions (the spelling of the input line) step
// over the codes exactly as the text view hides them.
std::size_t FormattingCodeLength(std::string_view text, std::size_t pos);

// Text tables write the codes as "^B" (bold), "^C" (colour) and "^O"
// (plain): this gives the text with the codes themselves.
std::string ExpandCodeMarkers(std::string_view source);

// The fixed 16-colour palette as 0xRRGGBB.
inline constexpr int kPaletteSize = 16;
inline constexpr std::uint32_t kPalette[kPaletteSize] = {
    0xFFFFFF, 0x000000, 0x000080, 0x008000, 0xFF0000, 0x800000, 0x800080, 0xFF8000,
    0xFFFF00, 0x00FF00, 0x008080, 0x00FFFF, 0x0000FF, 0xFF00FF, 0x808080, 0xC0C0C0};

// Any number outside 0..15 reads as black, the colour every line starts with.
std::uint32_t PaletteColor(int index);
