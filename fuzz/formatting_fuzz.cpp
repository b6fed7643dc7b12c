// Arbitrary bytes as text with formatting codes: the parser and the
// stripper, the word wrap of each line, a text view that stores the lines,
// lays out a page, scrolls and is selected in, on the fixed-width metrics
// the tests use, and the words the spelling of the input line would judge;
// the links found in each line, the link under the mouse and a search of
// the stored lines.
//
// Input: four bytes of parameters (cell width, pane width, pane height,
// flags), then lines separated by "\n".
#include <cstddef>
#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

#include "fuzz_check.h"
#include "support/test_app.h"
#include "text/formatting.h"
#include "text/irc_edit_model.h"
#include "text/irc_view.h"
#include "text/line_layout.h"
#include "text/message_categories.h"
#include "text/spell_words.h"
#include "text/text_links.h"
#include "encoding/utf8.h"

namespace {

bool IsCode(char c) {
  return c == fmt_code::Bold || c == fmt_code::Color || c == fmt_code::Plain || c == fmt_code::Reverse ||
         c == fmt_code::Underline;
}

// Links lie inside the text, in order, apart, and open only the schemes
// the finder knows.
void CheckLinks(std::string_view plain) {
  std::size_t end = 0;
  for (const TTextLink& link : FindTextLinks(plain)) {
    FUZZ_CHECK(link.begin >= end && link.begin < link.end && link.end <= plain.size());
    end = link.end;
    FUZZ_CHECK(!link.target.empty());
    if (link.kind == TLinkKind::Channel) {
      FUZZ_CHECK(link.target == plain.substr(link.begin, link.end - link.begin) && link.target[0] == '#');
    } else {
      std::string scheme = link.target.substr(0, link.target.find("://"));
      for (char& c : scheme) c = static_cast<char>(c | 0x20);
      FUZZ_CHECK(scheme == "http" || scheme == "https" || scheme == "ftp");
    }
  }
}

void CheckParsed(std::string_view text, const TParsedText& parsed) {
  for (char c : parsed.plain) FUZZ_CHECK(!IsCode(c));
  FUZZ_CHECK(parsed.plain.size() <= text.size());
  std::int32_t last = 1;
  for (const TIRCAttribute& a : parsed.attributes) {
    FUZZ_CHECK(a.Position >= last);
    FUZZ_CHECK(a.Position <= static_cast<std::int32_t>(parsed.plain.size()) + 1);
    last = a.Position;
  }
  FUZZ_CHECK(StripFormatting(text) == parsed.plain);
}

void CheckLayout(const TLineLayout& layout, std::size_t length) {
  FUZZ_CHECK(layout.Places().size() == length);
  FUZZ_CHECK(layout.Rows() >= 1);
  int row = 0;
  for (const TGlyphPlace& p : layout.Places()) {
    FUZZ_CHECK(p.row >= row && p.row < layout.Rows());  // rows never go back
    FUZZ_CHECK(p.x >= 0 && p.width >= 0);
    row = p.row;
  }
}

// The words lie inside the line, in order and apart, and hold no code.
void CheckSpellWords(std::string_view line) {
  int units = 0;
  for (std::size_t pos = 0; pos < line.size();) units += utf8::Decode(line, pos) >= 0x10000 ? 2 : 1;
  int end = 0;
  for (const TSpellWord& w : WordsToCheck(line)) {
    FUZZ_CHECK(w.start >= end && w.length > 0 && w.start + w.length <= units);
    FUZZ_CHECK(!w.word.empty());
    for (char c : w.word) FUZZ_CHECK(!IsCode(c));
    end = w.start + w.length;
  }
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
  EnsureQtApp();
  static TempHome home;  // message colours come from the settings
  return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* data, std::size_t size) {
  if (size < 4) return 0;
  const int cell = 1 + data[0] % 16;
  const int paneWidth = data[1] * 2;
  const int paneHeight = data[2] * 2;
  const std::uint8_t flags = data[3];
  std::string_view rest(reinterpret_cast<const char*>(data + 4), size - 4);

  TFixedFontMetrics metrics(cell, cell * 2, cell + ((flags & 1) ? 1 : 0));
  TLineLayout layout(metrics);
  TIRCView::SetShowTimeStamps(flags & 2);
  TIRCView view;
  view.SetMetrics(&metrics);
  view.SetPaneSize(paneWidth, paneHeight);

  // The same bytes as a clipboard pasted into an input line: one line for
  // the field or several to send, never an empty one or a line end inside.
  const TIRCEditModel::TPaste paste = TIRCEditModel::SplitPaste(rest);
  FUZZ_CHECK(paste.insert.empty() || paste.lines.empty());
  FUZZ_CHECK(paste.lines.size() != 1);
  std::size_t pasted = paste.insert.size();
  for (const std::string& part : paste.lines) {
    FUZZ_CHECK(!part.empty() && part.find('\n') == std::string::npos && part.back() != '\r');
    pasted += part.size();
  }
  FUZZ_CHECK(paste.insert.find('\n') == std::string::npos);
  FUZZ_CHECK(pasted <= rest.size());

  // The fewest lines a view may keep, so that inputs reach the oldest
  // line's drop.
  TIRCView::SetMaxLines(TIRCView::kFewestLines);
  int index = 0;
  while (!rest.empty() && index < 2 * TIRCView::kFewestLines) {
    const std::size_t nl = rest.find('\n');
    const std::string_view line = rest.substr(0, nl);
    rest = nl == std::string_view::npos ? std::string_view() : rest.substr(nl + 1);

    TParsedText parsed = ParseFormatting(line);
    CheckParsed(line, parsed);
    CheckSpellWords(line);
    CheckLinks(parsed.plain);
    layout.Arrange(parsed.plain, parsed.attributes, paneWidth);
    CheckLayout(layout, parsed.plain.size());

    // Categories outside the table (-1 and one past the end) included.
    const int category = (flags / 4 + index) % (mcCategoryCount + 2) - 1;
    const std::string colored = ColorizeCategory(category, line);
    FUZZ_CHECK(ParseFormatting(colored).plain == parsed.plain);  // colouring never changes what is read
    const TIRCString& stored = view.AddLine(category, line);
    FUZZ_CHECK(stored.Text() == line);
    ++index;
  }
  FUZZ_CHECK(view.Count() <= TIRCView::kFewestLines);

  TViewPage page = view.Layout();
  for (const TPaintedLine& l : page.lines) FUZZ_CHECK(l.index >= 0 && l.index < view.Count());

  // Scroll somewhere, then drag a selection across the pane.
  view.ScrollTo(flags % 7);
  view.Layout();
  view.MouseDown(data[0] % (paneWidth + 1), data[1] % (paneHeight + 1));
  view.MouseMove(data[2] % (paneWidth + 1), data[3] % (paneHeight + 1));
  view.Layout();
  const std::string copied = view.MouseUp();
  for (char c : copied) FUZZ_CHECK(!IsCode(c));

  // The mouse over the page, and a search for a piece of the input.
  view.Layout();
  view.HoverAt(data[1] % (paneWidth + 1), data[0] % (paneHeight + 1));
  if (auto link = view.LinkAt(data[1] % (paneWidth + 1), data[0] % (paneHeight + 1))) FUZZ_CHECK(!link->target.empty());
  view.Layout();
  const std::string_view needle(reinterpret_cast<const char*>(data) + 4, std::min<std::size_t>(size - 4, flags % 5));
  for (int step = 0; step < 3; ++step) {
    const TSearchResult found = view.Find(needle, flags & 1, (flags >> step) & 2);
    if (found == TSearchResult::NotFound) {
      FUZZ_CHECK(view.FoundLine() == -1);
      break;
    }
    FUZZ_CHECK(view.FoundLine() >= 0 && view.FoundLine() < view.Count());
    const auto [from, to] = view.FoundRange();
    FUZZ_CHECK(from < to && to <= view.Line(view.FoundLine()).PlainText().size());
  }
  view.Layout();
  TIRCView::SetMaxLines(TIRCView::kDefaultMaxNum);
  TIRCView::SetShowTimeStamps(false);
  return 0;
}
