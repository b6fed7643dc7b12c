#include "text/irc_view.h"

#include <algorithm>
#include <cstdlib>
#include <limits>

#include "config/names.h"
#include "encoding/utf8.h"
#include "platform/beep.h"
#include "text/line_layout.h"
#include "text/time_texts.h"

namespace {

bool& TimeStampSwitch() {
  static bool on = false;
  return on;
}

int& MaxLinesSetting() {
  static int lines = TIRCView::kDefaultMaxNum;
  return lines;
}

// A line as the view draws it: its plain text with the time stamp in front
// when stamps are on, and the attributes moved with the text so that a
// colour at the first character of the message does not colour the stamp.
struct TShownLine {
  explicit TShownLine(const TIRCString& line) : text(line.PlainText()), attributes(&line.Attributes()) {
    if (!TIRCView::ShowTimeStamps()) return;
    stamped = "[" + TimeStampText(line.Created()) + "] ";
    shift = stamped.size();
    stamped += line.PlainText();
    shifted = line.Attributes();
    for (TIRCAttribute& a : shifted) a.Position += static_cast<std::int32_t>(shift);
    text = stamped;
    attributes = &shifted;
  }
  TShownLine(const TShownLine&) = delete;

  std::string stamped;
  TAttributeList shifted;
  std::string_view text;
  const TAttributeList* attributes;
  std::size_t shift = 0;  // bytes of the stamp before the plain text
};

// Case folded for a search that ignores it: ASCII and the accented Latin
// letters of Italian and its neighbours (U+00C0..U+00DE), byte lengths kept
// so that offsets hold in the original.
void FoldForSearch(std::string& text) {
  for (std::size_t i = 0; i < text.size(); ++i) {
    const auto c = static_cast<unsigned char>(text[i]);
    if (c >= 'A' && c <= 'Z') {
      text[i] = static_cast<char>(c + 32);
    } else if (c == 0xC3 && i + 1 < text.size()) {
      const auto d = static_cast<unsigned char>(text[i + 1]);
      if (d >= 0x80 && d <= 0x9E && d != 0x97) text[i + 1] = static_cast<char>(d + 0x20);
      ++i;
    }
  }
}

// The byte offsets at which `needle` starts in `line`, in order.
std::vector<std::size_t> Matches(std::string_view line, const std::string& needle, bool matchCase) {
  std::vector<std::size_t> at;
  std::string folded;
  if (!matchCase) {
    folded = line;
    FoldForSearch(folded);
    line = folded;
  }
  for (std::size_t from = 0; (from = line.find(needle, from)) != std::string_view::npos; from = utf8::Next(line, from))
    at.push_back(from);
  return at;
}

// The colours and style a character is drawn in.
struct DrawState {
  std::uint32_t color;
  std::uint32_t background;
  bool bold = false;
  bool underline = false;
};

void Apply(const TIRCAttribute& a, DrawState& state, const DrawState& start) {
  switch (a.Kind) {
    case akBold: state.bold = !state.bold; break;
    case akUnderline: state.underline = !state.underline; break;
    case akReverse: std::swap(state.color, state.background); break;
    case akPlain:
      state = start;
      break;
    default:
      if (a.SetsText()) state.color = PaletteColor(a.TextColor());
      if (a.SetsBackground()) state.background = PaletteColor(a.BackgroundColor());
      break;
  }
}

}  // namespace

void TIRCView::SetShowTimeStamps(bool on) { TimeStampSwitch() = on; }
bool TIRCView::ShowTimeStamps() { return TimeStampSwitch(); }

void TIRCView::SetMaxLines(int lines) { MaxLinesSetting() = std::clamp(lines, kFewestLines, kMostLines); }
int TIRCView::MaxLines() { return MaxLinesSetting(); }

const TIRCString& TIRCView::AddLine(int category, std::string_view text) {
  while (!lines_.empty() && Count() >= MaxLines()) {
    lines_.pop_back();
    laidOut_.pop_back();
  }
  int old = position_;
  lines_.emplace_front(category, text);
  laidOut_.emplace_front();
  // Every stored line moved one up; the marks and the last page's rows go
  // with them, and go when their line has gone.
  for (TMark* mark : {&hover_, &found_})
    if (mark->index >= 0 && ++mark->index >= Count()) *mark = TMark{};
  if (search_.active) ++search_.from;
  std::erase_if(pageRows_, [this](TPageRow& row) { return ++row.index >= Count(); });
  TIRCString& line = lines_.front();
  int position = (old != 0 || selecting_) ? old + 1 : 0;
  ApplyPosition(std::clamp(position, 0, Count() - 1));
  if (position_ != 0) platform::Beep();
  Changed();
  return line;
}

void TIRCView::Clear() {
  lines_.clear();
  laidOut_.clear();
  pageRows_.clear();
  hover_ = found_ = TMark{};
  search_.active = false;
  position_ = -1;
  Changed();
}

void TIRCView::ApplyPosition(int position) { position_ = position; }

void TIRCView::ScrollTo(int index) {
  if (lines_.empty()) return;
  index = std::clamp(index, 0, Count() - 1);
  if (index == position_) return;
  ApplyPosition(index);
  Changed();
}

TScrollBarState TIRCView::ScrollBar() const {
  TScrollBarState s;
  s.max = std::max(Count() - 1, 0);
  s.thumb = lines_.empty() ? 0 : Count() - std::max(position_, 0) - 1;
  return s;
}

void TIRCView::Scroll(TScrollCode code, int thumb) {
  switch (code) {
    case TScrollCode::LineUp: ScrollTo(position_ + 1); break;
    case TScrollCode::LineDown: ScrollTo(position_ - 1); break;
    case TScrollCode::PageUp: ScrollTo(position_ + 4); break;
    case TScrollCode::PageDown: ScrollTo(position_ - 4); break;
    case TScrollCode::ThumbTrack: ScrollTo(Count() - thumb - 1); break;
    case TScrollCode::Other: break;
  }
}

void TIRCView::SetMetrics(const TFontMetrics* metrics) {
  metrics_ = metrics;
  ++generation_;
  Changed();
}

void TIRCView::SetPaneSize(int width, int height) {
  if (width == width_ && height == height_) return;
  width_ = width;
  height_ = height;
  Changed();
}

void TIRCView::SetBackground(std::uint32_t rgb) {
  if (rgb == background_) return;
  background_ = rgb;
  ++generation_;
  Changed();
}

void TIRCView::Changed() {
  if (OnChanged) OnChanged();
}

TViewPage TIRCView::Layout() {
  TViewPage page;
  page.width = width_;
  page.height = height_;
  page.background = background_;
  if (selecting_) selected_.clear();
  pageRows_.clear();
  if (!metrics_ || width_ <= 0 || height_ <= 0 || lines_.empty()) {
    for (auto& slot : laidOut_) slot.reset();
    return page;
  }

  TLineLayout layout(*metrics_);
  const bool stamps = ShowTimeStamps();
  int bottom = height_;
  const int first = std::max(position_, 0);
  int index = first;
  for (; index < Count() && bottom > 0; ++index) {
    std::unique_ptr<TLaidOut>& slot = laidOut_[static_cast<std::size_t>(index)];
    if (selecting_) {
      // The selection marks characters of whatever lines it covers: laid
      // out afresh, and not kept.
      TPaintedLine painted = ArrangeLine(index, layout, 0, false);
      painted = ArrangeLine(index, layout, bottom - painted.height, true);
      bottom = painted.top;
      page.lines.push_back(std::move(painted));
      continue;
    }
    if (!slot || slot->width != width_ || slot->stamps != stamps || slot->generation != generation_) {
      if (!slot) slot = std::make_unique<TLaidOut>();
      slot->width = width_;
      slot->stamps = stamps;
      slot->generation = generation_;
      slot->painted = ArrangeLine(index, layout, 0, false);
    }
    // Kept lines move: their index and rows are those of this page.
    TPaintedLine painted = slot->painted;
    const int top = bottom - painted.height;
    painted.index = index;
    painted.top = top;
    for (TFillRect& f : painted.fills) f.y += top;
    for (TTextRun& r : painted.runs) r.y += top;
    page.lines.push_back(std::move(painted));
    bottom = top;
  }
  for (const TPaintedLine& line : page.lines) pageRows_.push_back({line.index, line.top, line.height});
  // Only the page's lines are kept laid out: the view's memory stays that of
  // its text however long it runs.
  for (int i = 0; i < Count(); ++i)
    if (i < first || i >= index) laidOut_[static_cast<std::size_t>(i)].reset();

  // A click is not a selection.
  if (selecting_ && std::abs(currentX_ - anchorX_) < 3 && std::abs(currentY_ - anchorY_) < 3) selected_.clear();
  return page;
}

TPaintedLine TIRCView::ArrangeLine(int index, TLineLayout& layout, int top, bool select) {
  ++arranged_;
  const TShownLine shown(lines_[static_cast<std::size_t>(index)]);
  const std::string_view text = shown.text;
  const TAttributeList* attributes = shown.attributes;
  layout.Arrange(text, *attributes, width_);
  // The link under the mouse is underlined, what the search found marked.
  auto within = [&](const TMark& mark, std::size_t i) {
    return mark.index == index && i >= mark.begin + shown.shift && i < mark.end + shown.shift;
  };

  TPaintedLine painted;
  painted.index = index;
  painted.top = top;
  painted.height = layout.Height();
  const std::vector<TGlyphPlace>& places = layout.Places();
  const int cell = layout.CellHeight();
  auto rowTop = [&](int row) { return top + TLineLayout::kMargin + row * cell; };

  // The selected characters: from the first whose cell lies after the
  // anchor to the last whose cell lies before the current point.
  std::size_t first = text.size(), last = text.size();
  if (select) {
    for (std::size_t i = 0; i < text.size(); i = utf8::Next(text, i)) {
      int y = rowTop(places[i].row);
      bool below = y > anchorY_;
      bool onRowRight = y <= anchorY_ && anchorY_ < y + cell && places[i].x + places[i].width > anchorX_;
      if (below || onRowRight) {
        first = i;
        break;
      }
    }
    for (std::size_t i = text.size(); i > 0;) {
      i = utf8::Previous(text, i);
      int y = rowTop(places[i].row);
      bool above = y + cell <= currentY_;
      bool onRowLeft = y <= currentY_ && currentY_ < y + cell && places[i].x <= currentX_;
      if (above || onRowLeft) {
        last = i;
        break;
      }
    }
    // Whole characters only: the last one ends where the next begins.
    if (first <= last && last < text.size())
      selected_.insert(0, std::string(text.substr(first, utf8::Next(text, last) - first)) + "\r\n");
    else
      first = last = text.size();
  }

  const DrawState start{0x000000, background_};
  DrawState state = start;
  std::size_t a = 0;
  std::size_t previous = 0;
  bool lastAlone = false;
  for (std::size_t i = 0, next = 0; i < text.size(); previous = i, i = next) {
    next = utf8::Next(text, i);
    if (i > 0 && places[i].row != places[previous].row) {
      // The row ends in the background in force at the break; the indent
      // of the next row takes it too.
      if (state.background != background_) {
        double from = places[previous].x + places[previous].width;
        if (from < width_)
          painted.fills.push_back({from, rowTop(places[previous].row), width_ - from, cell, state.background});
        painted.fills.push_back({TLineLayout::kMargin, rowTop(places[i].row),
                                 places[i].x - TLineLayout::kMargin, cell, state.background});
      }
    }
    // As the layout reads them: a code inside a character (text that was
    // not UTF-8) takes effect at the next character.
    for (; a < attributes->size() && (*attributes)[a].Position < static_cast<std::int32_t>(next + 1); ++a)
      if ((*attributes)[a].Position >= static_cast<std::int32_t>(i + 1)) Apply((*attributes)[a], state, start);

    const std::string_view character = text.substr(i, next - i);
    bool selected = first <= i && i <= last && last < text.size();
    const bool underline = state.underline || within(hover_, i);
    const bool found = within(found_, i);
    int y = rowTop(places[i].row);
    const bool alone = places[i].alone;
    TTextRun* run = painted.runs.empty() ? nullptr : &painted.runs.back();
    // Positions are sums of the same advances, so a character that follows
    // its run on the row starts exactly where the run ends.
    if (run && !alone && !lastAlone && run->y == y && std::abs(run->x + run->width - places[i].x) < 1e-6 &&
        run->color == state.color && run->background == state.background && run->bold == state.bold &&
        run->underline == underline && run->selected == selected && run->found == found) {
      run->text.append(character);
      run->width += places[i].width;
    } else {
      painted.runs.push_back({places[i].x, y, places[i].width, std::string(character), state.color,
                              state.background, state.bold, underline, selected, found});
    }
    lastAlone = alone;
  }
  return painted;
}

void TIRCView::MouseDown(int x, int y) {
  selecting_ = true;
  anchorX_ = currentX_ = x;
  anchorY_ = currentY_ = y;
  selected_.clear();
  Changed();
}

void TIRCView::MouseMove(int x, int y) {
  if (!selecting_) return;
  currentX_ = x;
  currentY_ = y;
  Changed();
}

std::string TIRCView::MouseUp() {
  if (!selecting_) return {};
  Layout();  // the selection as the last point left it
  std::string copy = Trim(selected_).empty() ? std::string() : selected_;
  selecting_ = false;
  if (!lines_.empty()) ApplyPosition(0);
  Changed();
  return copy;
}

void TIRCView::SetMark(TMark& mark, TMark to) {
  if (mark == to) return;
  // The lines it leaves and reaches are laid out again.
  for (int index : {mark.index, to.index})
    if (index >= 0 && index < Count()) laidOut_[static_cast<std::size_t>(index)].reset();
  mark = to;
  Changed();
}

std::optional<std::pair<int, std::size_t>> TIRCView::CharAt(int x, int y) const {
  if (!metrics_) return std::nullopt;
  for (const TPageRow& row : pageRows_) {
    if (y < row.top || y >= row.top + row.height || row.index >= Count()) continue;
    const TShownLine shown(lines_[static_cast<std::size_t>(row.index)]);
    TLineLayout layout(*metrics_);
    layout.Arrange(shown.text, *shown.attributes, width_);
    const std::vector<TGlyphPlace>& places = layout.Places();
    const int cell = layout.CellHeight();
    for (std::size_t i = shown.shift; i < shown.text.size(); i = utf8::Next(shown.text, i)) {
      const TGlyphPlace& place = places[i];
      const int top = row.top + TLineLayout::kMargin + place.row * cell;
      if (y >= top && y < top + cell && x >= place.x && x < place.x + place.width)
        return std::make_pair(row.index, i - shown.shift);
    }
    return std::nullopt;
  }
  return std::nullopt;
}

std::optional<TTextLink> TIRCView::LinkAt(int x, int y) const {
  const auto at = CharAt(x, y);
  if (!at) return std::nullopt;
  const std::vector<TTextLink> links = FindTextLinks(lines_[static_cast<std::size_t>(at->first)].PlainText());
  const TTextLink* link = LinkAtOffset(links, at->second);
  if (!link) return std::nullopt;
  return *link;
}

bool TIRCView::HoverAt(int x, int y) {
  const auto at = CharAt(x, y);
  TMark to;
  if (at) {
    const std::vector<TTextLink> links = FindTextLinks(lines_[static_cast<std::size_t>(at->first)].PlainText());
    if (const TTextLink* link = LinkAtOffset(links, at->second)) to = {at->first, link->begin, link->end};
  }
  SetMark(hover_, to);
  return hover_.index >= 0;
}

void TIRCView::EndHover() { SetMark(hover_, TMark{}); }

TSearchResult TIRCView::Find(std::string_view text, bool matchCase, bool older) {
  StartFind(text, matchCase, older);
  return FindMore(std::numeric_limits<int>::max());
}

void TIRCView::StartFind(std::string_view text, bool matchCase, bool older) {
  TSearch& s = search_;
  s.needle.assign(text);
  if (!matchCase) FoldForSearch(s.needle);
  s.matchCase = matchCase;
  s.older = older;
  s.marked = found_.index >= 0;
  s.markedAt = found_.begin;
  // Without a mark the search starts from the line at the bottom of the
  // pane, all of it.
  s.from = s.marked ? found_.index : std::max(position_, 0);
  s.looked = 0;
  s.active = true;
}

// Lines are numbered from the newest, so older lines have higher indexes;
// within a line, what is older comes first.
TSearchResult TIRCView::FindMore(int lines) {
  TSearch& s = search_;
  if (!s.active) return TSearchResult::NotFound;
  if (s.needle.empty() || lines_.empty()) {
    EndSearch();
    return TSearchResult::NotFound;
  }
  const int count = Count();
  const int step = s.older ? 1 : -1;
  for (int budget = lines; budget > 0 && s.looked <= count; --budget) {
    const int k = s.looked++;
    const int index = ((s.from + step * k) % count + count) % count;
    const bool wrapped = s.older ? index < s.from || (k == count) : index > s.from || (k == count);
    // Most lines hold nothing: they are passed over without a list.
    std::string_view text = Line(index).PlainText();
    if (!s.matchCase) {
      s.scratch.assign(text);
      FoldForSearch(s.scratch);
      text = s.scratch;
    }
    if (text.find(s.needle) == std::string_view::npos) continue;
    const std::vector<std::size_t> at = Matches(text, s.needle, true);
    std::size_t chosen;
    if (k == 0 && s.marked) {
      // The line of the last find: only what lies beyond it that way.
      if (s.older) {
        auto before = std::lower_bound(at.begin(), at.end(), s.markedAt);
        if (before == at.begin()) continue;
        chosen = *(before - 1);
      } else {
        auto after = std::upper_bound(at.begin(), at.end(), s.markedAt);
        if (after == at.end()) continue;
        chosen = *after;
      }
    } else {
      chosen = s.older ? at.back() : at.front();
    }
    s.active = false;
    SetMark(found_, {index, chosen, chosen + s.needle.size()});
    // The found line goes to the bottom of the pane, unless the page shows
    // it whole already.
    const bool shown = std::any_of(pageRows_.begin(), pageRows_.end(),
                                   [&](const TPageRow& row) { return row.index == index && row.top >= 0; });
    if (!shown) ScrollTo(index);
    return wrapped ? TSearchResult::FoundAfterWrap : TSearchResult::Found;
  }
  if (s.looked <= count) return TSearchResult::Searching;
  EndSearch();
  return TSearchResult::NotFound;
}

void TIRCView::EndSearch() {
  search_.active = false;
  SetMark(found_, TMark{});
}
