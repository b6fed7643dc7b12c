#pragma once
// The rules of the input line, apart from the edit control: the history of
// confirmed lines and its browsing with Up and Down, what Enter does, the
// formatting shortcuts that wrap a selection, and multi-line paste. The Qt
// line edit keeps the text and hands it here as a TEditState.
#include <functional>
#include <string>
#include <string_view>
#include <vector>

// The field as the rules see it: UTF-8 text and the selection in bytes of it
// (length 0: none, the caret at start). A position inside a character is
// taken as the start of that character.
struct TEditState {
  std::string text;
  int selStart = 0;
  int selLength = 0;
  bool operator==(const TEditState&) const = default;
};

class TIRCEditModel {
 public:
  // History on: Enter clears the field and remembers the line.
  bool StoricActive = false;
  int MaxStorics = 64;

  // A line the user confirmed (Enter, or a complete pasted line).
  std::function<void(const std::string&)> OnTextConfirmed;

  // Appends (a repeated line too) and drops the oldest beyond MaxStorics.
  // Owners also preload the history with it.
  void AddToHistory(std::string_view text);
  const std::vector<std::string>& History() const { return history_; }
  // Index into the history while browsing, -1 otherwise.
  int HistoryPosition() const { return position_; }

  // Enter: confirms the line, or beeps when it is empty.
  void Enter(TEditState& field);
  // Up goes to older entries, Down to newer ones; the entry fills the field
  // and is selected whole. Nothing happens with an empty history.
  void Up(TEditState& field);
  void Down(TEditState& field);

  // Inserts at the caret; a selection is first collapsed to its start and
  // its text stays.
  static void InsertText(TEditState& field, std::string_view text);
  // The code before and after the selection, or once at the caret.
  static void WrapWithCode(TEditState& field, char code);

  // What a paste of clipboard text does. A paste never sends by itself: one
  // line (a copied piece of a conversation ends with a line end) goes into
  // the field, for the user to send with Return; several lines are handed
  // to the owner, who asks before sending them. Lines end in CR LF, or in a
  // bare LF as text copied from most programs here does; empty lines are
  // left out, since there is nothing to send of them.
  struct TPaste {
    std::string insert;              // into the field at the caret
    std::vector<std::string> lines;  // two or more, to send one by one
  };
  static TPaste SplitPaste(std::string_view clipboard);

 private:
  void Show(TEditState& field) const;
  void Confirm(const std::string& line);

  std::vector<std::string> history_;
  int position_ = -1;
};
