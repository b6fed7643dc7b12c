#pragma once
// Which words of the input line are misspelt. The line is what the user is
// typing: UTF-8 with the formatting codes of Ctrl+B, Ctrl+K... inside it.
// Its words are the runs of letters (an apostrophe after a letter belongs to
// the word, as in "l'altro", "dell'anno" or "po'"); formatting codes between
// letters do not cut a word, since the text view shows the letters joined.
//
// Never judged, since no dictionary knows them: pieces (runs of text
// between spaces) that start with "/" (commands), web and mail addresses,
// words with a digit or an underscore; then, among the words the dictionary
// rejects, the nicks of the window (its channel's members, or the partner
// of a private conversation) and its channel names.
//
// Places are given in the input line's own units, the UTF-16 code units Qt
// counts, so that the view marks exactly the letters of the word.
#include <cstddef>
#include <functional>
#include <string>
#include <string_view>
#include <vector>

#include "text/word_completion.h"

class TSpellChecker;

struct TSpellWord {
  int start = 0;   // UTF-16 units before the word's first letter
  int length = 0;  // to the end of its last letter, codes inside included
  // Its letters without the codes, as UTF-8; a typographic apostrophe (’)
  // is written as the plain one, which is what dictionaries hold.
  std::string word;
  // The piece of text between spaces it is in, codes removed and trimmed to
  // what a nick may hold: "[Pippo]:" gives "[Pippo]".
  std::string piece;
  // The piece's first character, codes removed: a channel name starts with
  // one of the server's channel marks.
  char pieceLead = 0;
  // Typed with ’: suggestions are written the same way.
  bool curlyApostrophe = false;
  bool operator==(const TSpellWord&) const = default;
};

// The words of `line` a dictionary should judge, in line order.
std::vector<TSpellWord> WordsToCheck(std::string_view line);

// The words the dictionary rejects, less the window's nicks and channel
// names. `window` gives them (TIRCEdit::CompletionWords); it is asked at
// most once, and only when the dictionary rejected a word, since a big
// channel's nick list costs more than checking a line.
std::vector<TSpellWord> MisspeltWords(std::string_view line, const TSpellChecker& checker,
                                      const std::function<TCompletionWords()>& window);

// The misspelt words to underline with the caret at `caret`: all but the
// one the caret is just after, which is still being typed (marking every
// half-typed word would flash red at each key).
std::vector<TSpellWord> WordsToMark(const std::vector<TSpellWord>& misspelt, int caret);

// At most `max` words to offer in place of a misspelt one, with the
// apostrophe it was typed with.
std::vector<std::string> SpellSuggestions(const TSpellChecker& checker, const TSpellWord& word, std::size_t max);
