#pragma once
// Pages from the network (the banner) pass here before Qt's rich text sees
// them. Qt lays nested elements out recursively, so a page of a few
// thousand nested tables overflows the stack, and even a handful of tables
// inside one another takes seconds to lay out; a page with too many
// elements or bytes makes every repaint slow. Within the bounds a page is handed on
// as it is; beyond them it is flattened to its text, with the reason.
#include <cstddef>
#include <string>
#include <string_view>

struct TRichTextLimits {
  int maxDepth = 16;          // elements open inside one another
  int maxTableDepth = 3;      // tables inside tables: each level multiplies Qt's layout work
  int maxTables = 8;
  int maxElements = 4000;     // tags that open an element
  std::size_t maxBytes = 128 * 1024;
};

struct TGuardedPage {
  bool rich = true;
  std::string html;  // the page, when rich
  std::string text;  // its text, when flattened (at most maxBytes)
  std::string why;   // in Italian, when flattened
};

TGuardedPage GuardRichText(std::string_view page, const TRichTextLimits& limits = {});

// The text of a page without its tags, scripts and styles, entities read,
// blocks on lines of their own, at most `maxBytes` bytes (whole characters).
std::string PageText(std::string_view page, std::size_t maxBytes);
