#include "text/text_effects.h"

#include <algorithm>
#include <random>
#include <vector>

#include "config/names.h"
#include "encoding/utf8.h"
#include "text/formatting.h"

namespace {

constexpr int kFirstRow[8] = {7, 3, 14, 10, 1, 6, 2, 5};
constexpr int kSecondRow[8] = {12, 11, 13, 15, 4, 7, 8, 9};

// Numbers are written without a leading zero, so a digit of the text that
// follows may join the number, exactly as the colour grammar reads it.
std::string ColorCode(int text) { return fmt_code::Color + std::to_string(text); }
std::string ColorCode(int text, int background) {
  return ColorCode(text) + "," + std::to_string(background);
}

int Draw(const TRandomPick& pick, int bound) {
  int n = pick ? pick(bound) : 0;
  return n < 0 || n >= bound ? 0 : n;
}

// Effects 3 and 4: a colour at the start, a new one before every space.
std::string WordColors(std::string_view text, const TRandomPick& pick, bool onBlack) {
  std::string plain = StripFormatting(text);
  int r = Draw(pick, 8);
  auto code = [onBlack](int index) {
    return onBlack ? ColorCode(kSecondRow[index % 8], 1) : ColorCode(kFirstRow[index % 8]);
  };
  std::string out = code(r);
  for (char c : plain) {
    if (c == ' ') out += code(++r);
    out.push_back(c);
  }
  return out;
}

// The characters of UTF-8 text, each as its bytes.
std::vector<std::string_view> Characters(std::string_view text) {
  std::vector<std::string_view> out;
  for (std::size_t i = 0; i < text.size();) {
    const std::size_t next = utf8::Next(text, i);
    out.push_back(text.substr(i, next - i));
    i = next;
  }
  return out;
}

// Upper or lower case of a character: the IRC case of ASCII, and the
// accented letters of Latin-1 (à..þ against À..Þ, not the signs × and ÷).
std::string Cased(std::string_view character, bool upper) {
  if (character.size() == 1) return std::string(1, upper ? IRCUpperCase(character[0]) : IRCLowerCase(character[0]));
  std::size_t pos = 0;
  char32_t c = utf8::Decode(character, pos);
  if (upper && c >= 0xE0 && c <= 0xFE && c != 0xF7) c -= 0x20;
  else if (!upper && c >= 0xC0 && c <= 0xDE && c != 0xD7) c += 0x20;
  else return std::string(character);
  std::string out;
  utf8::Append(out, c);
  return out;
}

}  // namespace

TRandomPick DefaultRandomPick() {
  return [](int bound) {
    static std::mt19937 engine{std::random_device{}()};
    return std::uniform_int_distribution<int>(0, bound - 1)(engine);
  };
}

std::string RainbowEffect(std::string_view text) {
  std::string plain = StripFormatting(text);
  std::string out;
  std::size_t i = 0;
  for (std::string_view character : Characters(plain)) {
    out += ColorCode(kFirstRow[i++ % 8]);
    out.append(character);
  }
  return out;
}

std::string RainbowOnBackgroundEffect(std::string_view text) {
  std::string plain = StripFormatting(text);
  std::string out;
  std::size_t i = 0;
  for (std::string_view character : Characters(plain)) {
    out += ColorCode(kSecondRow[i % 8], kFirstRow[i % 8]);
    out.append(character);
    ++i;
  }
  return out;
}

std::string WordColorsEffect(std::string_view text, const TRandomPick& pick) {
  return WordColors(text, pick, false);
}

std::string WordColorsOnBlackEffect(std::string_view text, const TRandomPick& pick) {
  return WordColors(text, pick, true);
}

std::string RandomCaseEffect(std::string_view text, const TRandomPick& pick) {
  // One draw per character, a multi-byte one included.
  std::string out;
  out.reserve(text.size());
  for (std::string_view character : Characters(text)) out += Cased(character, Draw(pick, 2) != 0);
  return out;
}

std::string ReversedEffect(std::string_view text) {
  // Characters in reverse order, each keeping its bytes in order.
  std::string plain = StripFormatting(text);
  std::vector<std::string_view> characters = Characters(plain);
  std::string out;
  out.reserve(plain.size());
  for (auto it = characters.rbegin(); it != characters.rend(); ++it) out.append(*it);
  return out;
}

std::string ReversedWordsEffect(std::string_view text) {
  std::string out;
  std::size_t start = 0;
  while (start < text.size()) {
    std::size_t space = text.find(' ', start);
    std::string word(text.substr(start, space == std::string_view::npos ? std::string_view::npos : space + 1 - start));
    if (space == std::string_view::npos) word.push_back(' ');
    out.insert(0, word);
    start = space == std::string_view::npos ? text.size() : space + 1;
  }
  return out;
}

std::string ApplyTextEffect(int effect, std::string_view text, const TRandomPick& pick) {
  if (effect < 1 || effect > kTextEffectCount) effect = 1 + Draw(pick, 7);
  switch (effect) {
    case 1: return RainbowEffect(text);
    case 2: return RainbowOnBackgroundEffect(text);
    case 3: return WordColorsEffect(text, pick);
    case 4: return WordColorsOnBlackEffect(text, pick);
    case 5: return RandomCaseEffect(text, pick);
    case 6: return ReversedEffect(text);
    case 7: return ReversedWordsEffect(text);
    case 8: return RainbowEffect(RandomCaseEffect(text, pick));
    default: return RainbowOnBackgroundEffect(RandomCaseEffect(ReversedEffect(text), pick));
  }
}
