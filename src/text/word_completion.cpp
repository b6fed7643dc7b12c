/*
 * Completes the word before the caret from nick, channel or command lists, and cycles through the
 * matches on later calls. Complete chooses between a fresh start and cycling by comparing the
 * field with the state the last completion left in left_. Start finds the word, picks the
 * candidates and the suffix, and keeps the text around the word in before_ and after_. Put
 * rebuilds the field from those with the chosen match, so cycling relies on matches_, before_,
 * after_ and suffix_ staying as Start left them.
 */
#include "text/word_completion.h"

#include <algorithm>
#include <cctype>
#include <string_view>
#include <unordered_set>

char FoldAsciiLetter(char c) { return static_cast<char>(std::tolower(static_cast<unsigned char>(c))); }

namespace {

bool StartsWith(std::string_view word, std::string_view prefix, TCaseFold fold) {
  if (prefix.size() > word.size()) return false;
  for (std::size_t i = 0; i < prefix.size(); ++i)
    if (fold(word[i]) != fold(prefix[i])) return false;
  return true;
}

}  // namespace

bool TWordCompletion::Complete(TEditState& field, bool backwards, const std::function<TCompletionWords()>& words) {
  // Any change to the field's text or caret since the last Tab makes it differ from left_, so a
  // new completion starts.
  if (!active_ || !(field == left_)) {
    active_ = false;
    if (!words || !Start(field, words())) return false;
    // Start returned true only with at least one match, so size() - 1 cannot wrap here.
    index_ = backwards ? matches_.size() - 1 : 0;
  } else {
    const std::size_t n = matches_.size();
    // Wraps both ways: with 3 matches at index 0, backwards gives (0 + 3 - 1) % 3 = 2.
    index_ = backwards ? (index_ + n - 1) % n : (index_ + 1) % n;
  }
  Put(field);
  left_ = field;
  active_ = true;
  return true;
}

bool TWordCompletion::Start(const TEditState& field, const TCompletionWords& words) {
  if (field.selLength != 0) return false;
  // A negative selStart reads as 0, and one beyond the text as its end.
  const std::size_t caret = std::min<std::size_t>(static_cast<std::size_t>(std::max(field.selStart, 0)), field.text.size());
  // For "ciao ma" with the caret at 7, rfind from 6 finds the space at 4, so the word is "ma" from
  // 5. At caret 0 the whole text is searched, but wordStart is forced to 0 and the word comes out
  // empty.
  const std::size_t start = field.text.rfind(' ', caret == 0 ? std::string::npos : caret - 1);
  const std::size_t wordStart = start == std::string::npos || caret == 0 ? 0 : start + 1;
  const std::string_view word = std::string_view(field.text).substr(wordStart, caret - wordStart);
  if (word.empty()) return false;
  const TCaseFold fold = words.fold ? words.fold : FoldAsciiLetter;

  matches_.clear();
  std::string head;  // what the candidates keep in front of them ("/")
  std::string_view prefix = word;
  const std::vector<std::string>* candidates = &words.nicks;
  suffix_ = " ";
  // A slash counts only at the start of the line; elsewhere a word such as "/x" is completed from
  // the nicks.
  if (word[0] == '/' && wordStart == 0) {
    candidates = &words.commands;
    head = "/";
    prefix.remove_prefix(1);
  } else if (words.channelTypes.find(word[0]) != std::string::npos) {
    candidates = &words.channels;
  } else if (wordStart == 0) {
    suffix_ = ": ";
  }
  // Each candidate once; a set, since a channel of 50 000 whose names all
  // start alike would make a search of the list for each of them a long
  // wait after one Tab.
  std::unordered_set<std::string> taken;
  for (const std::string& candidate : *candidates) {
    if (!StartsWith(candidate, prefix, fold)) continue;
    // Commands keep the case the user began them in.
    std::string shown = head + candidate;
    // A lowercase first typed letter lowercases the whole command; otherwise the candidate keeps
    // its own case.
    if (!head.empty() && !prefix.empty() && std::islower(static_cast<unsigned char>(prefix[0])))
      std::transform(shown.begin() + static_cast<std::ptrdiff_t>(head.size()), shown.end(),
                     shown.begin() + static_cast<std::ptrdiff_t>(head.size()), FoldAsciiLetter);
    // Duplicates after the head and case change are dropped, keeping the first one in list order.
    if (taken.insert(shown).second) matches_.push_back(std::move(shown));
  }
  if (matches_.empty()) return false;
  before_ = field.text.substr(0, wordStart);
  after_ = field.text.substr(caret);
  // A space already after the word is used rather than doubled.
  if (!after_.empty() && after_[0] == ' ' && suffix_ == " ") suffix_.clear();
  return true;
}

void TWordCompletion::Put(TEditState& field) const {
  const std::string inserted = matches_[index_] + suffix_;
  field.text = before_ + inserted + after_;
  // The caret goes after the inserted word and its suffix.
  field.selStart = static_cast<int>(before_.size() + inserted.size());
  field.selLength = 0;
}
