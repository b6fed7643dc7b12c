#pragma once
// The scrolling, coloured, read-only text pane of every conversation window,
// without its pixels: the stored lines (newest first, at most MaxNum), the
// scroll position, the page of laid-out lines a repaint draws, and the mouse
// selection that is copied to the clipboard. The Qt widget paints the page
// this class computes and turns mouse and keys into calls on it.
#include <cstdint>
#include <deque>
#include <functional>
#include <memory>
#include <optional>
#include <string>
#include <string_view>
#include <vector>

#include "text/font_metrics.h"
#include "text/irc_string.h"
#include "text/text_links.h"

// A piece of one row drawn in one style and at once; colours are 0xRRGGBB.
// x and width are in the font's fractional pixels.
struct TTextRun {
  double x = 0;
  int y = 0;  // top of the row
  double width = 0;
  std::string text;  // UTF-8, whole characters
  std::uint32_t color = 0;
  std::uint32_t background = 0;
  bool bold = false;
  bool underline = false;
  bool selected = false;  // drawn with the two colours swapped
  bool found = false;     // what the search found, drawn in the search's colours
};

// Space of a row filled in a colour other than the view's background (the
// end of a row that wraps, and the indent after it, take the background in
// force at the break).
struct TFillRect {
  double x = 0;
  int y = 0;
  double width = 0;
  int height = 0;
  std::uint32_t color = 0;
};

struct TPaintedLine {
  int index = 0;  // in the view's lines, 0 the newest
  int top = 0;
  int height = 0;
  std::vector<TFillRect> fills;
  std::vector<TTextRun> runs;
};

// What one repaint draws: the pane filled with the background, then the
// lines, bottom-up (the first is the bottom one).
struct TViewPage {
  int width = 0;
  int height = 0;
  std::uint32_t background = 0xFFFFFF;
  std::vector<TPaintedLine> lines;
};

enum class TScrollCode { LineUp, LineDown, PageUp, PageDown, ThumbTrack, Other };

// Searching: a search in slices has more lines to look at (FindMore).
enum class TSearchResult { NotFound, Found, FoundAfterWrap, Searching };

struct TScrollBarState {
  int min = 0;
  int max = 0;
  int page = 1;
  int thumb = 0;
};

class TIRCView {
 public:
  // How many lines a view keeps unless the user chose otherwise, and the
  // bounds of the choice.
  static constexpr int kDefaultMaxNum = 5000;
  static constexpr int kFewestLines = 100;
  static constexpr int kMostLines = 1000000;

  TIRCView() = default;
  TIRCView(const TIRCView&) = delete;
  TIRCView& operator=(const TIRCView&) = delete;

  // Stores a formatted line of a category and answers the stored line (valid
  // until it is pushed out by newer lines or the view is cleared). A view
  // scrolled back, or being selected in, keeps the same lines on screen and
  // sounds the alert instead of jumping to the new line.
  const TIRCString& AddLine(int category, std::string_view text);
  void Clear();

  int Count() const { return static_cast<int>(lines_.size()); }
  // The lines every view keeps; a view that holds more drops its oldest at
  // its next line.
  int MaxNum() const { return MaxLines(); }
  static void SetMaxLines(int lines);
  static int MaxLines();
  // 0 is the newest line.
  const TIRCString& Line(int index) const { return lines_[static_cast<std::size_t>(index)]; }

  // Index of the line drawn at the bottom: 0 follows the newest line, -1
  // before there is any.
  int Position() const { return position_; }
  void ScrollTo(int index);
  void PageUp() { ScrollTo(position_ + 5); }
  void PageDown() { ScrollTo(position_ - 5); }

  // The scroll bar: range 0 .. count - 1, page 1, the thumb at the bottom
  // when the newest line is shown.
  TScrollBarState ScrollBar() const;
  void Scroll(TScrollCode code, int thumb = 0);

  // The pane: font metrics (not owned), size in pixels, background colour.
  void SetMetrics(const TFontMetrics* metrics);
  void SetPaneSize(int width, int height);
  void SetBackground(std::uint32_t rgb);
  std::uint32_t Background() const { return background_; }
  int PaneWidth() const { return width_; }
  int PaneHeight() const { return height_; }

  // Lays out the lines that fit in the pane, from the position upwards.
  // While selecting this also collects the selected text. A line laid out
  // for the last page and unchanged since (same pane width, font, colours,
  // time stamps, no selection) is taken as it was, not arranged again.
  TViewPage Layout();
  // Lines arranged afresh by Layout() so far (the others came laid out).
  long long ArrangedLines() const { return arranged_; }

  // The left button: a press (not a double click) starts selecting, moves
  // drag the end, the release answers the text for the clipboard ("" when
  // nothing worth copying was selected) and shows the newest line again.
  void MouseDown(int x, int y);
  void MouseMove(int x, int y);
  std::string MouseUp();
  bool Selecting() const { return selecting_; }
  const std::string& SelectedText() const { return selected_; }

  // The link under a point of the pane, as the last page showed it.
  std::optional<TTextLink> LinkAt(int x, int y) const;
  // The mouse is over the pane without a button: the link under it is
  // underlined. Answers whether there is one.
  bool HoverAt(int x, int y);
  void EndHover();

  // Finds text in the plain text of the stored lines, from what was found
  // last (or the bottom of the pane) towards older lines or newer ones, and
  // round past the end. What is found is marked and scrolled to the bottom
  // of the pane.
  TSearchResult Find(std::string_view text, bool matchCase, bool older);
  // The same in slices, for the interface to stay answering over a long
  // history: StartFind sets the search up, each FindMore looks at no more
  // than `lines` lines and answers Searching while there are more. Lines
  // that arrive meanwhile move the search along with the marks.
  void StartFind(std::string_view text, bool matchCase, bool older);
  TSearchResult FindMore(int lines);
  bool Searching() const { return search_.active; }
  // Lines a slice of the interface's search looks at: a few milliseconds.
  static constexpr int kSearchSliceLines = 4000;
  // The search is over: the mark goes, and the next Find starts afresh.
  void EndSearch();
  // The line and the bytes of its plain text the search marks (line -1 for
  // none).
  int FoundLine() const { return found_.index; }
  std::pair<std::size_t, std::size_t> FoundRange() const { return {found_.begin, found_.end}; }

  // "[hh:nn] " before every line of every view; set at start and when the
  // preferences are confirmed.
  static void SetShowTimeStamps(bool on);
  static bool ShowTimeStamps();

  // Something visible changed: the widget repaints and reads the scroll bar.
  std::function<void()> OnChanged;

 private:
  void ApplyPosition(int position);
  void Changed();
  // One line laid out with its top at the given y; while selecting, the
  // selected characters are marked and their text collected.
  TPaintedLine ArrangeLine(int index, class TLineLayout& layout, int top, bool select);
  // A marked stretch of a line's plain text (the link under the mouse, what
  // the search found); line indexes move on as lines arrive.
  struct TMark {
    int index = -1;
    std::size_t begin = 0;
    std::size_t end = 0;
    bool operator==(const TMark&) const = default;
  };
  void SetMark(TMark& mark, TMark to);
  // The line under a point of the last page, and the byte of its plain text
  // there.
  std::optional<std::pair<int, std::size_t>> CharAt(int x, int y) const;

  // A line as the last page showed it, with its top at 0, and what it was
  // laid out for.
  struct TLaidOut {
    int width = 0;
    bool stamps = false;
    unsigned generation = 0;
    TPaintedLine painted;
  };

  std::deque<TIRCString> lines_;
  // Beside lines_, one slot a line; filled only for the lines of the last page.
  std::deque<std::unique_ptr<TLaidOut>> laidOut_;
  // Bumped when the font or the background changes every line's look.
  unsigned generation_ = 0;
  long long arranged_ = 0;
  int position_ = -1;
  const TFontMetrics* metrics_ = nullptr;
  int width_ = 0;
  int height_ = 0;
  std::uint32_t background_ = 0xFFFFFF;
  bool selecting_ = false;
  int anchorX_ = 0, anchorY_ = 0, currentX_ = 0, currentY_ = 0;
  std::string selected_;
  // Where the last page put its lines, for finding what the mouse is over.
  struct TPageRow {
    int index;
    int top;
    int height;
  };
  std::vector<TPageRow> pageRows_;
  TMark hover_;
  TMark found_;
  // The search under way: from which line, which way, how far it has got.
  struct TSearch {
    bool active = false;
    std::string needle;  // folded when the case does not matter
    bool matchCase = false;
    bool older = true;
    bool marked = false;  // it goes on from the last find, on line `from`
    std::size_t markedAt = 0;
    int from = 0;
    int looked = 0;  // lines looked at so far, of Count() + 1
    std::string scratch;  // a line folded, reused
  };
  TSearch search_;
};
