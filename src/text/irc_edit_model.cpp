/*
 * Enter copies the field's text, clears the field when history is on, stores the line and passes
 * it to OnTextConfirmed; Up and Down move position_ through history_ and fill the field through
 * Show. The static editing helpers only rewrite the TEditState they get, after moving byte
 * positions to character starts.
 */
#include "text/irc_edit_model.h"

#include <algorithm>

#include "encoding/utf8.h"
#include "platform/beep.h"

// With MaxStorics 0 or less the limit is 0 and even the new line is dropped; position_ goes back
// to -1 when trimming leaves it past the end, so Show never reads outside history_.
void TIRCEditModel::AddToHistory(std::string_view text) {
  history_.emplace_back(text);
  std::size_t limit = static_cast<std::size_t>(std::max(MaxStorics, 0));
  if (history_.size() > limit) history_.erase(history_.begin(), history_.end() - static_cast<std::ptrdiff_t>(limit));
  if (position_ >= static_cast<int>(history_.size())) position_ = -1;
}

void TIRCEditModel::Confirm(const std::string& line) {
  if (OnTextConfirmed) OnTextConfirmed(line);
}

// The line is copied before the field is cleared, and with history on the field is cleared even
// when the line is empty.
void TIRCEditModel::Enter(TEditState& field) {
  position_ = -1;
  std::string line = field.text;
  if (StoricActive) field = TEditState{};
  if (line.empty()) {
    platform::Beep();
    return;
  }
  if (StoricActive) AddToHistory(line);
  Confirm(line);
}

void TIRCEditModel::Show(TEditState& field) const {
  field.text = history_[static_cast<std::size_t>(position_)];
  field.selStart = 0;
  field.selLength = static_cast<int>(field.text.size());
}

// From -1, Up starts at the newest entry and stops at index 0: with three entries, Up then Up
// gives 2 then 1.
void TIRCEditModel::Up(TEditState& field) {
  if (history_.empty()) return;
  position_ = position_ < 0 ? static_cast<int>(history_.size()) - 1 : std::max(position_ - 1, 0);
  Show(field);
}

// From -1, Down starts at the oldest entry (0), and it stays on the newest once there.
void TIRCEditModel::Down(TEditState& field) {
  if (history_.empty()) return;
  position_ = position_ < 0 ? 0 : std::min(position_ + 1, static_cast<int>(history_.size()) - 1);
  Show(field);
}

namespace {
// Into the text, and never inside a character: a code or an insertion
// there would split it.
int Clamp(const std::string& text, int value) {
  const auto clamped = static_cast<std::size_t>(std::clamp(value, 0, static_cast<int>(text.size())));
  return static_cast<int>(utf8::Floor(text, clamped));
}
}  // namespace

void TIRCEditModel::InsertText(TEditState& field, std::string_view text) {
  int at = Clamp(field.text, field.selStart);
  field.text.insert(static_cast<std::size_t>(at), text);
  field.selStart = at + static_cast<int>(text.size());
  field.selLength = 0;
}

// The closing code goes in first so that start stays a valid index: "ciao" selected whole becomes
// code, ciao, code, with the caret at 6, after both inserted bytes.
void TIRCEditModel::WrapWithCode(TEditState& field, char code) {
  int start = Clamp(field.text, field.selStart);
  const int wantedEnd = field.selStart + std::max(field.selLength, 0);
  int end = Clamp(field.text, wantedEnd);
  // A selection ending inside a character takes that character whole.
  if (field.selLength > 0 && end < wantedEnd && end < static_cast<int>(field.text.size()))
    end = static_cast<int>(utf8::Next(field.text, static_cast<std::size_t>(end)));
  if (end > start) {
    field.text.insert(static_cast<std::size_t>(end), 1, code);
    field.text.insert(static_cast<std::size_t>(start), 1, code);
    // Typing goes on after the closing code.
    field.selStart = end + 2;
    field.selLength = 0;
  } else {
    field.text.insert(static_cast<std::size_t>(start), 1, code);
    field.selStart = start + 1;
    field.selLength = 0;
  }
}

TIRCEditModel::TPaste TIRCEditModel::SplitPaste(std::string_view clipboard) {
  std::vector<std::string> lines;
  std::size_t start = 0;
  // The <= lets the text after the last LF, or a clipboard with no LF, count as a line; trailing
  // CRs are dropped, so "a\r\n\r\nb" gives the lines a and b.
  while (start <= clipboard.size()) {
    std::size_t lf = clipboard.find('\n', start);
    if (lf == std::string_view::npos) lf = clipboard.size();
    std::size_t end = lf;
    while (end > start && clipboard[end - 1] == '\r') --end;
    if (end > start) lines.emplace_back(clipboard.substr(start, end - start));
    start = lf + 1;
  }
  TPaste paste;
  if (lines.size() == 1) paste.insert = std::move(lines.front());
  else if (lines.size() > 1) paste.lines = std::move(lines);
  return paste;
}
