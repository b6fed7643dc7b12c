#pragma once
// What a text view shows, for tests that look for a line.
#include <string>

#include "text/irc_view.h"

// Whether a stored line of the view contains `text` (codes included).
inline bool ViewShows(const TIRCView& view, const std::string& text) {
  for (int i = 0; i < view.Count(); ++i)
    if (view.Line(i).Text().find(text) != std::string::npos) return true;
  return false;
}

// Every stored line of the view, one a line, for a failing test to show.
inline std::string ViewText(const TIRCView& view) {
  std::string text;
  for (int i = 0; i < view.Count(); ++i) text += view.Line(i).Text() + "\n";
  return text;
}
