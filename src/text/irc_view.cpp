#include "text/irc_view.h"

#include <algorithm>
#include <cstdlib>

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

const TIRCString& TIRCView::AddLine(int category, std::string_view text) {
  while (!lines_.empty() && Count() >= kMaxNum) {
    lines_.pop_back();
    laidOut_.pop_back();
  }
  int old = position_;
  lines_.emplace_front(category, text);
  laidOut_.emplace_front();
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
  const TIRCString& line = lines_[static_cast<std::size_t>(index)];
  // The time stamp is drawn in front of the line; the attributes move with
  // the text so that a colour at the first character of the message does
  // not colour the stamp.
  std::string stamped;
  TAttributeList shifted;
  std::string_view text = line.PlainText();
  const TAttributeList* attributes = &line.Attributes();
  if (ShowTimeStamps()) {
    stamped = "[" + TimeStampText(line.Created()) + "] ";
    auto shift = static_cast<std::int32_t>(stamped.size());
    stamped += line.PlainText();
    shifted = line.Attributes();
    for (TIRCAttribute& a : shifted) a.Position += shift;
    text = stamped;
    attributes = &shifted;
  }
  layout.Arrange(text, *attributes, width_);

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
    int y = rowTop(places[i].row);
    const bool alone = places[i].alone;
    TTextRun* run = painted.runs.empty() ? nullptr : &painted.runs.back();
    // Positions are sums of the same advances, so a character that follows
    // its run on the row starts exactly where the run ends.
    if (run && !alone && !lastAlone && run->y == y && std::abs(run->x + run->width - places[i].x) < 1e-6 &&
        run->color == state.color && run->background == state.background && run->bold == state.bold &&
        run->underline == state.underline && run->selected == selected) {
      run->text.append(character);
      run->width += places[i].width;
    } else {
      painted.runs.push_back({places[i].x, y, places[i].width, std::string(character), state.color,
                              state.background, state.bold, state.underline, selected});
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
