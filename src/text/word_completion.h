#pragma once
// Tab in the input line: the word before the caret is completed from the
// nicks of the window's channel (those who spoke last first), from the
// link's channels after "#", or from the command words after a "/" that
// starts the line. Tab again puts the next candidate in its place, Shift+Tab
// the one before, around and around; any other edit starts afresh.
//
// A nick that starts the line takes ": " after it (the way one addresses
// somebody), any other completed word a space.
#include <functional>
#include <string>
#include <vector>

#include "text/irc_edit_model.h"

// One byte folded by a case rule; a plain function, cheap enough for every
// message that is checked for the user's nick.
using TCaseFold = char (*)(char);
// The fold when the server gave no rule: ASCII letters only.
char FoldAsciiLetter(char c);

// What the window's words are, asked once when a completion starts.
struct TCompletionWords {
  std::vector<std::string> nicks;     // most recent speakers first
  std::vector<std::string> channels;  // the link's, with their marks
  std::vector<std::string> commands;  // without the "/"
  // The server's case rule for one byte ("[" and "{" alike under rfc1459);
  // ASCII letters when none is given.
  TCaseFold fold = nullptr;
  // The first characters of channel names.
  std::string channelTypes = "#&!";
};

class TWordCompletion {
 public:
  // Completes or cycles in the field; false when nothing matched (the field
  // is left as it was). `words` is asked only when a new completion starts.
  bool Complete(TEditState& field, bool backwards, const std::function<TCompletionWords()>& words);
  // Another key was pressed: the next Tab starts a new completion.
  void Reset() { active_ = false; }

 private:
  bool Start(const TEditState& field, const TCompletionWords& words);
  void Put(TEditState& field) const;

  bool active_ = false;
  std::vector<std::string> matches_;
  std::size_t index_ = 0;
  std::string before_, after_;  // the field around the completed word
  std::string suffix_;
  TEditState left_;  // the field as the last Tab left it
};
