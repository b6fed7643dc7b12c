#include "text/spell_words.h"

#include <optional>

#include "encoding/utf8.h"
#include "text/formatting.h"
#include "text/spell_check.h"

namespace {

constexpr char32_t kCurlyApostrophe = 0x2019;

// One character of a piece, codes removed, with its place in the line.
struct TPlaced {
  char32_t c;
  int unit;   // UTF-16 units before it
  int units;  // 2 beyond the Basic Multilingual Plane
};

bool IsSpace(char32_t c) { return c == ' ' || c == '\t' || c == 0xA0 || (c >= 0x2000 && c <= 0x200A) || c == 0x3000; }

bool IsDigit(char32_t c) { return c >= '0' && c <= '9'; }

bool IsApostrophe(char32_t c) { return c == '\'' || c == kCurlyApostrophe; }

// Letters without a Unicode table: everything beyond ASCII is a letter
// except the blocks of punctuation, symbols and pictographs, which is exact
// for the scripts the packaged dictionaries are written in. Combining
// accents count, so a decomposed "è" stays one word.
bool IsLetter(char32_t c) {
  if (c < 0x80) return (c >= 'a' && c <= 'z') || (c >= 'A' && c <= 'Z');
  if (c < 0xC0) return c == 0xAA || c == 0xB5 || c == 0xBA;  // ª µ º; the rest is punctuation (« » ¿ ...)
  if (c == 0xD7 || c == 0xF7) return false;                    // × ÷
  if (c >= 0x2000 && c <= 0x2BFF) return false;               // punctuation, symbols, arrows, shapes
  if (c >= 0x2E00 && c <= 0x2E7F) return false;
  if (c >= 0x3000 && c <= 0x303F) return false;
  if (c >= 0xD800 && c <= 0xF8FF) return false;  // surrogates and private use
  if (c >= 0xFE00 && c <= 0xFE0F) return false;  // variation selectors
  if (c >= 0xFF00 && c <= 0xFF20) return false;  // full-width punctuation and digits
  if (c == 0xFFFD) return false;
  if (c >= 0x1F000 && c <= 0x1FAFF) return false;  // emoji
  return true;
}

bool StartsWith(std::string_view text, std::string_view prefix) { return text.substr(0, prefix.size()) == prefix; }

std::string AsciiLower(std::string_view text) {
  std::string lower(text);
  for (char& ch : lower)
    if (ch >= 'A' && ch <= 'Z') ch = static_cast<char>(ch - 'A' + 'a');
  return lower;
}

// Web and mail addresses, however they end: a link pasted into the line is
// never a word, and its parts rarely are.
bool IsAddress(std::string_view piece) {
  const std::string lower = AsciiLower(piece);
  if (lower.find("://") != std::string::npos || StartsWith(lower, "www.") || StartsWith(lower, "mailto:")) return true;
  const std::size_t at = lower.find('@');
  if (at != std::string::npos && at > 0 && lower.find('.', at) != std::string::npos) return true;
  // "example.org/pagina": a host and a path.
  const std::size_t dot = lower.find('.');
  return dot != std::string::npos && dot > 0 && lower.find('/', dot) != std::string::npos;
}

// The characters IRC allows in a nick; anything else around a nick is the
// sentence's ("pippo:", "(pippo)", "@pippo").
bool IsNickByte(char ch) {
  const auto b = static_cast<unsigned char>(ch);
  if (b >= 0x80) return true;  // servers that allow UTF-8 nicks
  if ((ch >= 'a' && ch <= 'z') || (ch >= 'A' && ch <= 'Z') || (ch >= '0' && ch <= '9')) return true;
  return std::string_view("[]\\`_^{|}-").find(ch) != std::string_view::npos;
}

std::string NickCore(std::string_view piece) {
  std::size_t begin = 0, end = piece.size();
  while (begin < end && !IsNickByte(piece[begin])) ++begin;
  while (end > begin && !IsNickByte(piece[end - 1])) --end;
  return std::string(piece.substr(begin, end - begin));
}

bool IsWordStart(char32_t c) { return IsLetter(c) || IsDigit(c) || c == '_'; }

// The words of one piece of text between spaces.
void CutPiece(const std::vector<TPlaced>& piece, std::vector<TSpellWord>& words) {
  std::string plain;
  for (const TPlaced& p : piece) utf8::Append(plain, p.c);
  if (plain.empty() || plain[0] == '/' || IsAddress(plain)) return;
  // A piece longer than any nick names nobody, and is not copied into each
  // of its words: a pasted run of 100 000 letters without a space would
  // make that a gigabyte.
  constexpr std::size_t kLongestNickPiece = 128;
  std::string core = NickCore(plain);
  if (core.size() > kLongestNickPiece) core.clear();
  std::size_t i = 0;
  while (i < piece.size()) {
    if (!IsWordStart(piece[i].c)) {
      ++i;
      continue;
    }
    TSpellWord word;
    bool judged = true;
    std::size_t j = i;
    for (; j < piece.size(); ++j) {
      char32_t c = piece[j].c;
      if (IsDigit(c) || c == '_') {
        judged = false;
      } else if (IsApostrophe(c)) {
        // Only right after a letter: "l'altro", "po'"; a second one in a row
        // or one after a digit ends the word.
        if (!IsLetter(piece[j - 1].c)) break;
        word.curlyApostrophe |= c == kCurlyApostrophe;
        c = '\'';
      } else if (!IsLetter(c)) {
        break;
      }
      utf8::Append(word.word, c);
    }
    if (judged) {
      word.start = piece[i].unit;
      word.length = piece[j - 1].unit + piece[j - 1].units - word.start;
      word.piece = core;
      word.pieceLead = plain[0];
      words.push_back(std::move(word));
    }
    i = j;
  }
}

// The dictionary's verdict. A closing quote looks like a final apostrophe
// ("'ciao'"): the word without it counts too.
bool Accepted(const TSpellChecker& checker, const std::string& word) {
  if (checker.IsCorrect(word)) return true;
  return word.size() > 1 && word.back() == '\'' && checker.IsCorrect(word.substr(0, word.size() - 1));
}

bool SameName(std::string_view a, std::string_view b, TCaseFold fold) {
  if (a.size() != b.size() || a.empty()) return false;
  for (std::size_t i = 0; i < a.size(); ++i)
    if (fold(a[i]) != fold(b[i])) return false;
  return true;
}

bool IsWindowName(const TSpellWord& word, const TCompletionWords& window) {
  if (word.pieceLead != 0 && window.channelTypes.find(word.pieceLead) != std::string::npos) return true;
  const TCaseFold fold = window.fold ? window.fold : FoldAsciiLetter;
  for (const std::string& nick : window.nicks)
    if (SameName(nick, word.piece, fold) || SameName(nick, word.word, fold)) return true;
  return false;
}

}  // namespace

std::vector<TSpellWord> WordsToCheck(std::string_view line) {
  std::vector<TSpellWord> words;
  std::vector<TPlaced> piece;
  std::size_t pos = 0;
  int unit = 0;
  while (pos < line.size()) {
    // Codes are ASCII bytes: one unit each in the field.
    if (const std::size_t code = FormattingCodeLength(line, pos)) {
      pos += code;
      unit += static_cast<int>(code);
      continue;
    }
    const char32_t c = utf8::Decode(line, pos);
    const int units = c >= 0x10000 ? 2 : 1;
    if (IsSpace(c)) {
      CutPiece(piece, words);
      piece.clear();
    } else {
      piece.push_back({c, unit, units});
    }
    unit += units;
  }
  CutPiece(piece, words);
  return words;
}

std::vector<TSpellWord> MisspeltWords(std::string_view line, const TSpellChecker& checker,
                                      const std::function<TCompletionWords()>& window) {
  std::vector<TSpellWord> misspelt;
  std::optional<TCompletionWords> names;
  for (TSpellWord& word : WordsToCheck(line)) {
    if (Accepted(checker, word.word)) continue;
    if (!names) names = window ? window() : TCompletionWords{};
    if (IsWindowName(word, *names)) continue;
    misspelt.push_back(std::move(word));
  }
  return misspelt;
}

std::vector<std::string> SpellSuggestions(const TSpellChecker& checker, const TSpellWord& word, std::size_t max) {
  std::vector<std::string> offered = checker.Suggest(word.word, max);
  if (word.curlyApostrophe) {
    std::string curly;
    utf8::Append(curly, kCurlyApostrophe);
    for (std::string& s : offered)
      for (std::size_t at = s.find('\''); at != std::string::npos; at = s.find('\'', at + curly.size()))
        s.replace(at, 1, curly);
  }
  return offered;
}

std::vector<TSpellWord> WordsToMark(const std::vector<TSpellWord>& misspelt, int caret) {
  std::vector<TSpellWord> shown;
  for (const TSpellWord& word : misspelt)
    if (word.start + word.length != caret) shown.push_back(word);
  return shown;
}
