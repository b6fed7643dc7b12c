#pragma once
// Highlight words: a message that holds one of the user's words, or names
// the user's own nick, is shown in its own category and may sound the
// "information" alert.
#include <string_view>

#include "text/word_completion.h"

// The user's word list (when highlighting is on): split at commas as
// written (items are not trimmed) and compared in IRC upper case anywhere in
// the text; empty items never match. Then the user's nick (when that setting
// is on, as it is unless turned off): as a word of its own, by the server's
// case rule (`fold`; ASCII letters when none). A hit with the beep setting
// on sounds the alert once.
bool IsHighlighted(std::string_view text, std::string_view ownNick = {},
                   TCaseFold fold = nullptr);

// Whether the text names the nick as a word: not inside a longer nick
// ("anna" is not named by "annalisa" or "anna_"), formatting codes and
// punctuation around it allowed.
bool NamesNick(std::string_view text, std::string_view nick, TCaseFold fold);
