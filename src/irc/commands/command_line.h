#pragma once
// A typed command cut into words, and the readers the commands use to take
// their arguments from it one after the other.
#include <string>
#include <string_view>
#include <vector>

// Cuts a text after every space; each piece keeps the spaces that follow its
// word, so that "the rest of the line" can be given back exactly as typed.
// A text that begins with a space has an empty first word.
class TStringSplitter {
 public:
  explicit TStringSplitter(std::string_view text);

  int Count() const { return static_cast<int>(starts_.size()); }
  // Word n (from 1) without its spaces; empty past the last one.
  std::string_view Word(int n) const;
  // The text from word n to the end, spaces included; empty past the last word.
  std::string_view RestFrom(int n) const;

 private:
  std::string_view text_;
  std::vector<std::size_t> starts_;
};

// One slash command being read: the words after the "/", a running word
// index that starts after the command word, and the protocol line being
// built, which starts as the command word in upper case.
class TCommandLine {
 public:
  // `line` without its "/"; `currentTarget` is the channel or nick of the
  // window the line was typed in, empty for none.
  TCommandLine(std::string_view line, const std::string& currentTarget);

  const std::string& Command() const { return command_; }
  const std::string& CurrentTarget() const { return currentTarget_; }

  // The word at the index, and moving past it.
  std::string_view Peek() const { return words_.Word(index_); }
  std::string Next() { return std::string(words_.Word(index_++)); }
  int Index() const { return index_; }
  // The rest of the line from the index, exactly as typed.
  std::string Text() const { return std::string(words_.RestFrom(index_)); }
  std::string_view RestFrom(int n) const { return words_.RestFrom(n); }
  std::string_view Word(int n) const { return words_.Word(n); }

  // "#", "&" or "!" alone stand for the current target; a word that begins
  // with one of them is a channel and is taken; anything else is not taken
  // and gives the current target (`withDefault`) or nothing. The value is
  // appended to the built line. Channel() then holds it when it names a
  // channel, else nothing (a query's nick is appended but is no channel).
  std::string ChannelArgument(bool withDefault = true);
  // The word is always taken; "#", "&" or "!" alone give the current
  // target. Appended to the built line, even when empty.
  std::string TargetArgument();
  const std::string& Channel() const { return channel_; }

  std::string& Built() { return built_; }
  void Append(std::string_view part) {
    built_ += ' ';
    built_ += part;
  }

 private:
  TStringSplitter words_;
  std::string currentTarget_;
  std::string command_;
  std::string built_;
  std::string channel_;
  int index_ = 2;
};

// ":" in front of a text that has none, as the last parameter of a line.
std::string Trailing(std::string_view text);
