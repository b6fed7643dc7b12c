#include "text/formatting.h"

namespace {

// What may continue a colour code that is being read.
enum ContinueSet : unsigned { csNone = 0, csDigits = 1, csLowDigits = 2, csComma = 4 };

constexpr std::uint8_t kNoColor = 255;

// The five display codes; everything else is an ordinary character.
constexpr bool IsCodeByte(char c) {
  return c == fmt_code::Bold || c == fmt_code::Color || c == fmt_code::Plain || c == fmt_code::Reverse ||
         c == fmt_code::Underline;
}

// Every shown line is scanned byte by byte: one look-up per byte.
struct CodeTable {
  bool code[256] = {};
  constexpr CodeTable() {
    for (int c = 0; c < 256; ++c) code[c] = IsCodeByte(static_cast<char>(c));
  }
};
constexpr CodeTable kCodes;

inline bool IsCode(char c) { return kCodes.code[static_cast<unsigned char>(c)]; }

// Where the reading of a colour code goes after a character its set
// accepted: the next phase and what may continue it, or phase 0 when the
// code is complete. Phase 1 waits for the text colour's first digit, 2 for
// its second or the comma, 3 for the background's first digit, 4 for its
// second. A number is a single digit other than 1, or 1 and a digit up to 5.
struct TColourReading {
  int phase;
  unsigned set;
};
TColourReading NextReading(int phase, char c) {
  const int d = c - '0';
  switch (phase) {
    case 1: return {2, d == 1 ? (csComma | csLowDigits) : unsigned(csComma)};
    case 2: return c == ',' ? TColourReading{3, csDigits} : TColourReading{2, csComma};
    case 3: return d == 1 ? TColourReading{4, csLowDigits} : TColourReading{0, csNone};
    default: return {0, csNone};
  }
}

bool Continues(unsigned set, char c) {
  if (c == ',') return set & csComma;
  if (c >= '0' && c <= '9') return (set & csDigits) || ((set & csLowDigits) && c <= '5');
  return false;
}

class Parser {
 public:
  TParsedText Run(std::string_view text) {
    result_.plain.reserve(text.size());
    result_.attributes.reserve(8);  // a formatted line rarely holds more: one allocation
    std::size_t i = 0;
    while (i < text.size()) {
      // Outside a colour code nothing is pending, so a run of
      // ordinary characters goes to the plain text in one piece.
      if (phase_ == 0) {
        std::size_t end = i;
        while (end < text.size() && !IsCode(text[end])) ++end;
        result_.plain.append(text.data() + i, end - i);
        i = end;
        if (i == text.size()) break;
      }
      Step(text[i++]);
    }
    Close();
    return std::move(result_);
  }

 private:
  void Step(char c) {
    switch (c) {
      case fmt_code::Color:
        // The pending colours are kept: a following number replaces the text
        // colour, and a colour code with no digit after it changes nothing.
        phase_ = 1;
        set_ = csDigits;
        return;
      case fmt_code::Bold:
      case fmt_code::Plain:
      case fmt_code::Reverse:
      case fmt_code::Underline:
        Close();
        Record(static_cast<std::uint8_t>(c), 0);
        return;
      default:
        break;
    }
    if (Continues(set_, c)) {
      Continue(c);
      return;
    }
    Close();
    result_.plain.push_back(c);
  }

  void Continue(char c) {
    const int d = c - '0';
    switch (phase_) {
      case 1: text_ = static_cast<std::uint8_t>(d); break;
      case 2:
        if (c != ',') text_ = static_cast<std::uint8_t>(text_ * 10 + d);
        break;
      case 3: background_ = static_cast<std::uint8_t>(d); break;
      case 4: background_ = static_cast<std::uint8_t>(10 + d); break;
    }
    const TColourReading next = NextReading(phase_, c);
    if (next.phase == 0) return Close();
    phase_ = next.phase;
    set_ = next.set;
  }

  // Ends the colour code being read, recording it when it named a
  // text colour.
  void Close() {
    if (text_ != kNoColor) {
      if (background_ != kNoColor)
        Record(akTextAndBackground, static_cast<std::uint8_t>(text_ + 16 * background_));
      else
        Record(akTextColor, text_);
    }
    text_ = background_ = kNoColor;
    phase_ = 0;
    set_ = csNone;
  }

  void Record(std::uint8_t kind, std::uint8_t colors) {
    TIRCAttribute a;
    a.Position = static_cast<std::int32_t>(result_.plain.size() + 1);
    a.Kind = kind;
    a.Colors = colors;
    result_.attributes.push_back(a);
  }

  TParsedText result_;
  std::uint8_t text_ = kNoColor;
  std::uint8_t background_ = kNoColor;
  int phase_ = 0;
  unsigned set_ = csNone;
};

}  // namespace

TParsedText ParseFormatting(std::string_view text) { return Parser().Run(text); }

std::string StripFormatting(std::string_view text) { return ParseFormatting(text).plain; }

std::size_t FormattingCodeLength(std::string_view text, std::size_t pos) {
  if (pos >= text.size() || !IsCode(text[pos])) return 0;
  if (text[pos] != fmt_code::Color) return 1;
  // The parser's phases, without the colours they read.
  std::size_t end = pos + 1;
  TColourReading reading{1, csDigits};
  while (end < text.size() && Continues(reading.set, text[end])) {
    reading = NextReading(reading.phase, text[end++]);
    if (reading.phase == 0) break;
  }
  return end - pos;
}

std::string ExpandCodeMarkers(std::string_view source) {
  std::string out;
  out.reserve(source.size());
  for (std::size_t i = 0; i < source.size(); ++i) {
    if (source[i] == '^' && i + 1 < source.size()) {
      const char marker = source[i + 1];
      const char code = marker == 'B' ? fmt_code::Bold : marker == 'C' ? fmt_code::Color : marker == 'O' ? fmt_code::Plain : 0;
      if (code) {
        out.push_back(code);
        ++i;
        continue;
      }
    }
    out.push_back(source[i]);
  }
  return out;
}

std::uint32_t PaletteColor(int index) {
  return index >= 0 && index < kPaletteSize ? kPalette[index] : kPalette[1];
}
