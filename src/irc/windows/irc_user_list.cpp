/*
 * Keeps the view state of a nick list over a member store it only reads: selection flags by member
 * id, the focused member's id, the first visible row and the pixel sizes that bound it. The
 * store's observer calls adjust this state as members arrive, leave, move or are merged. Every
 * change ends in Changed or RowChanged, which either fire OnChanged or OnRowChanged at once or,
 * inside a BeginUpdate/EndUpdate batch, only mark a change pending. Selection and focus are held
 * by id rather than by row, so they follow a member whose row moves; rows are looked up through
 * the store when needed.
 */
#include "irc/windows/irc_user_list.h"

#include <algorithm>

#include "config/names.h"
#include "irc/protocol/irc_texts.h"

namespace {

// Bytes are read as unsigned, so any byte above 127 never matches these ranges.
bool IsSearchCharacter(char c) {
  const unsigned char b = static_cast<unsigned char>(c);
  return b == '-' || (b >= 'A' && b <= '_') || (b >= 'a' && b <= '}');
}

}  // namespace

TIRCUserList::TIRCUserList(const TChannelMembers& members) : members_(members) {
  // topIndex_ starts at -1: clamping leaves it there for an empty store and turns it into 0 for a
  // non-empty one.
  ClampTopIndex();
}

const TChannelUser* TIRCUserList::SelectedItem(int n) const {
  // Walks the rows in order and counts n down at each selected one. Example: rows 1 and 3
  // selected, n = 1: row 1 brings n to 0, and row 3 matches. An n outside 0..selCount_-1 answers
  // null without the walk.
  if (n < 0 || n >= selCount_) return nullptr;
  for (int i = 0; i < Count(); ++i)
    if (Selected(members_.IdAt(i)) && n-- == 0) return &members_.Item(i);
  return nullptr;
}

std::string TIRCUserList::DisplayText(const TChannelUser& user) {
  // The checks run mark, then op, then voice, so a member who is both op and voiced shows "@".
  if (user.Mark) return user.Mark + user.Nick;
  if (user.Op) return "@" + user.Nick;
  if (user.Voice) return "+" + user.Nick;
  return user.Nick;
}

std::string TIRCUserList::ToolTip(const TChannelUser& user) {
  std::string text = user.Nick;
  if (!user.Address.empty()) text += "!" + user.Address;
  if (!user.Account.empty()) text += "\n" + irc_texts::kMemberAccount + user.Account;
  return text;
}

TIRCUserList::TRowIcon TIRCUserList::RowIcon(const TChannelUser& user) const {
  if (user.Op) return TRowIcon::Op;
  // A mark and no op: a half-op, between the two.
  if (user.Mark) return TRowIcon::HalfOp;
  if (user.Voice) return TRowIcon::Voice;
  // A member with no mark, op or voice gets Normal only on a moderated channel, and None
  // otherwise.
  return moderated_ ? TRowIcon::Normal : TRowIcon::None;
}

void TIRCUserList::SetModerated(bool moderated) {
  // Setting the same value again repaints nothing.
  if (moderated == moderated_) return;
  moderated_ = moderated;
  Changed();
}

void TIRCUserList::BeginUpdate() { ++updateDepth_; }

void TIRCUserList::EndUpdate() {
  // An EndUpdate with no open batch does nothing. Example: Begin, Begin, Changed, End (depth 1,
  // nothing fired), End (depth 0, OnChanged fires once).
  if (updateDepth_ == 0 || --updateDepth_ > 0) return;
  if (changePending_) {
    changePending_ = false;
    if (OnChanged) OnChanged();
  }
}

void TIRCUserList::Changed() {
  // Inside a batch, even a single-row change becomes a pending whole-list repaint, because
  // EndUpdate fires only OnChanged.
  if (updateDepth_ > 0) {
    changePending_ = true;
    return;
  }
  if (OnChanged) OnChanged();
}

void TIRCUserList::RowChanged(int row) {
  if (updateDepth_ > 0) {
    changePending_ = true;
    return;
  }
  if (OnRowChanged) OnRowChanged(row);
}

// ---------------------------------------------------------------------------
// What the members did

void TIRCUserList::MemberInserted(int row) {
  // While the user works in the list (something is focused) the rows on
  // screen stay put; otherwise the newcomer pushes them down.
  if (focusedId_ != kNone && topIndex_ >= row) ++topIndex_;
  // Clamping also turns the first member's arrival into a top index of 0, up from -1.
  ClampTopIndex();
  Changed();
}

void TIRCUserList::MemberRemoved(int, std::uint32_t id) {
  // The flag is cleared rather than the vector shrunk; a reused id then starts out unselected.
  if (focusedId_ == id) focusedId_ = kNone;
  if (Selected(id)) {
    selected_[id] = false;
    --selCount_;
  }
  ClampTopIndex();
  Changed();
}

void TIRCUserList::MembersMerging() {
  // While the user works in the list the row at the top stays there, as
  // with a single newcomer.
  mergeTopId_ = focusedId_ != kNone && topIndex_ >= 0 ? members_.IdAt(topIndex_) : kNone;
}

void TIRCUserList::MembersMerged() {
  if (mergeTopId_ != kNone) topIndex_ = members_.RowOf(mergeTopId_);
  mergeTopId_ = kNone;
  ClampTopIndex();
  Changed();
}

void TIRCUserList::MembersCleared() {
  selected_ = {};
  selCount_ = 0;
  focusedId_ = kNone;
  topIndex_ = -1;
  Changed();
}

// ---------------------------------------------------------------------------
// Scrolling, selection and focus

int TIRCUserList::FocusedIndex() const { return focusedId_ == kNone ? -1 : members_.RowOf(focusedId_); }

// Counts whole rows: a 100-pixel pane with 17-pixel rows gives 5. A pane shorter than one row
// still counts 1, so the scroll arithmetic always keeps a page of at least one row.
int TIRCUserList::VisibleRows() const { return std::max(1, paneHeight_ / itemsHeight_); }

int TIRCUserList::PaintedRows() const {
  if (topIndex_ < 0) return 0;
  // Rounds up so a partly shown row counts: (100 + 16) / 17 gives 6, capped at the members left
  // from the top down.
  const int fit = (paneHeight_ + itemsHeight_ - 1) / itemsHeight_;
  return std::min(fit, Count() - topIndex_);
}

int TIRCUserList::RowAt(int y) const {
  if (y < 0 || topIndex_ < 0) return -1;
  // With 17-pixel rows, y = 40 falls 2 rows below the top.
  const int index = topIndex_ + y / itemsHeight_;
  return index < Count() ? index : -1;
}

void TIRCUserList::SetItemsHeight(int pixels) {
  // The minimum of 1 keeps VisibleRows, PaintedRows and RowAt from dividing by zero.
  itemsHeight_ = std::max(1, pixels);
  ClampTopIndex();
  Changed();
}

void TIRCUserList::SetPaneHeight(int pixels) {
  paneHeight_ = std::max(0, pixels);
  const int before = topIndex_;
  ClampTopIndex();
  // Only a resize that moves the top index asks for a repaint here.
  if (topIndex_ != before) Changed();
}

void TIRCUserList::ClampTopIndex() {
  // An empty store has no top row (-1). Otherwise the top stays within 0..Count()-VisibleRows():
  // 30 members and 5 visible rows give 0..25, and 3 members give 0.
  if (members_.Empty()) {
    topIndex_ = -1;
    return;
  }
  // No empty rows under the last member while the list is longer than the view.
  topIndex_ = std::max(0, std::min(topIndex_, Count() - VisibleRows()));
}

void TIRCUserList::SetTopIndex(int index) {
  if (members_.Empty()) return;
  const int before = topIndex_;
  // The first clamp follows the scroll bar's range 0..ScrollMax(); ClampTopIndex then pulls
  // positions past the last full page back onto it.
  topIndex_ = std::clamp(index, 0, Count() - 1);
  ClampTopIndex();
  if (topIndex_ != before) Changed();
}

void TIRCUserList::ScrollLines(int delta) { SetTopIndex(topIndex_ + delta); }

// A page moves one row less than fits: with 5 visible rows, a page down adds 4.
void TIRCUserList::ScrollPages(int delta) { SetTopIndex(topIndex_ + delta * (VisibleRows() - 1)); }

void TIRCUserList::ScrollTo(int position) { SetTopIndex(position); }

void TIRCUserList::SelectOnly(int index) {
  // The flags are filled with false only when something was selected. The vector then grows to the
  // store's IdLimit so any current id indexes it, and the one member is both selected and focused.
  if (selCount_ > 0) std::fill(selected_.begin(), selected_.end(), false);
  const std::uint32_t id = members_.IdAt(index);
  if (selected_.size() < members_.IdLimit()) selected_.resize(members_.IdLimit());
  selected_[id] = true;
  selCount_ = 1;
  focusedId_ = id;
}

void TIRCUserList::MousePress(int index, bool selects) {
  // Presses that do not select, or that fall outside the rows (RowAt's -1), change nothing and
  // repaint nothing.
  if (!selects || index < 0 || index >= Count()) return;
  SelectOnly(index);
  Changed();
}

bool TIRCUserList::TypeCharacter(char c) {
  if (!IsSearchCharacter(c)) return false;
  const char wanted = IRCUpperCase(c);
  // The search starts at the row after the focused member, or at row 0 when nothing is focused.
  const int start = focusedId_ == kNone ? 0 : members_.RowOf(focusedId_) + 1;
  for (int i = start; i < Count(); ++i) {
    const std::string& nick = members_.Item(i).Nick;
    if (nick.empty() || IRCUpperCase(nick[0]) != wanted) continue;
    SelectOnly(i);
    // A hit below the top is made the bottom row of the view, a hit above it the top row. Example:
    // top 0, 5 visible rows, hit at row 9: the top becomes 9 + 1 - 5 = 5.
    if (i > topIndex_)
      topIndex_ = i + 1 - VisibleRows();
    else if (i < topIndex_)
      topIndex_ = i;
    ClampTopIndex();
    Changed();
    return true;
  }
  // There is no wrap-around: nothing found past the last row answers false and changes nothing.
  return false;
}
