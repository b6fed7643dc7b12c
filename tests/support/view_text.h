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
