/*
 * Cuts command text into words without losing its spacing, and reads arguments from it one after
 * another while building the protocol line. The splitter records where each word starts, and
 * TCommandLine keeps a word index from 2 and appends each argument it takes to the built line.
 */
#include "irc/commands/command_line.h"

#include "config/names.h"

// Example: "a  b" gives starts {0, 3}, because the second space is skipped as part of "a"'s piece;
// " x" gives {0, 1}, with an empty first word at 0.
TStringSplitter::TStringSplitter(std::string_view text) : text_(text) {
  std::size_t at = 0;
  while (at < text.size()) {
    // A piece that is a lone space belongs to the word before it, so runs of
    // spaces stay with the word they follow. Only the very first piece can
    // be a space of its own: then the first word is empty.
    if (text[at] == ' ' && !starts_.empty()) {
      ++at;
      continue;
    }
    starts_.push_back(at);
    if (text[at] == ' ') {
      ++at;
      continue;
    }
    const std::size_t space = text.find(' ', at);
    at = space == std::string_view::npos ? text.size() : space + 1;
  }
}

// The word ends at the first space after its start; for " x", word 1 is therefore empty.
std::string_view TStringSplitter::Word(int n) const {
  if (n < 1 || n > Count()) return {};
  const std::size_t start = starts_[static_cast<std::size_t>(n - 1)];
  const std::size_t end = text_.find(' ', start);
  return text_.substr(start, end == std::string_view::npos ? std::string_view::npos : end - start);
}

// Keeps the spaces that follow: RestFrom(1) of "a  b" is the whole text and RestFrom(2) is "b".
std::string_view TStringSplitter::RestFrom(int n) const {
  if (n < 1 || n > Count()) return {};
  return text_.substr(starts_[static_cast<std::size_t>(n - 1)]);
}

// Members are initialized in the order they are declared, so words_ is ready before command_ reads
// word 1 from it, and built_ starts as the upper-case command word.
TCommandLine::TCommandLine(std::string_view line, const std::string& currentTarget)
    : words_(line), currentTarget_(currentTarget), command_(IRCUpperCase(words_.Word(1))), built_(command_) {}

namespace {

bool IsLoneMark(std::string_view word) { return word == "#" || word == "&" || word == "!"; }
bool StartsWithMark(std::string_view word) {
  return !word.empty() && (word[0] == '#' || word[0] == '&' || word[0] == '!');
}

}  // namespace

// Example, with current target "#chan": the word "#" gives "#chan" and is taken; "nick" gives
// "#chan" but is not taken, so the index stays on it. In a query window the target is a nick, so
// channel_ ends up empty.
std::string TCommandLine::ChannelArgument(bool withDefault) {
  const std::string_view word = Peek();
  std::string value;
  if (IsLoneMark(word)) {
    value = currentTarget_;
    ++index_;
  } else if (StartsWithMark(word)) {
    value = std::string(word);
    ++index_;
  } else if (withDefault) {
    value = currentTarget_;
  }
  if (!value.empty()) Append(value);
  channel_ = IsChannelName(value) ? value : std::string();
  return value;
}

// The index moves even past the last word, where Peek is empty; a space and an empty value are
// then appended.
std::string TCommandLine::TargetArgument() {
  const std::string_view word = Peek();
  ++index_;
  std::string value = IsLoneMark(word) ? currentTarget_ : std::string(word);
  Append(value);
  return value;
}

// "hi" becomes ":hi", ":hi" stays as it is, and an empty text gives ":".
std::string Trailing(std::string_view text) {
  if (!text.empty() && text[0] == ':') return std::string(text);
  return ":" + std::string(text);
}
