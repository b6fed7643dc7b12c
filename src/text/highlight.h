#pragma once
// Highlight words: a message that holds one of the user's words is shown in
// its own category and may sound the "information" alert.
#include <string_view>

// False unless highlighting is on. The word list is split at commas as
// written (items are not trimmed) and compared in IRC upper case anywhere in
// the text; empty items never match. A hit with the beep setting on sounds
// the alert once.
bool IsHighlighted(std::string_view text);
