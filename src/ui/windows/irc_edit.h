#pragma once
// The input line of the conversation windows and of the dialogs that take
// IRC text: a QLineEdit with the history, the formatting shortcuts
// (Ctrl+B bold, Ctrl+K colour, Ctrl+O plain, Ctrl+R reverse, Ctrl+U
// underline, Ctrl+P character map) and multi-line paste. The rules are
// TIRCEditModel's; this class moves the field's text in and out of it.
//
// In the conversation windows the field also marks misspelt words with the
// spell-check underline while the user types (the rule is spell_words.h's,
// the dictionary TSpelling's) and offers the dictionary's suggestions at the
// top of its right-click menu.
#include <QLineEdit>
#include <functional>
#include <string>
#include <vector>

#include "text/irc_edit_model.h"
#include "text/spell_words.h"
#include "text/word_completion.h"

class TIRCEdit : public QLineEdit {
  Q_OBJECT
 public:
  explicit TIRCEdit(QWidget* parent = nullptr);
  ~TIRCEdit() override;

  void SetStoricActive(bool on) { model_.StoricActive = on; }
  bool StoricActive() const { return model_.StoricActive; }
  void SetMaxStorics(int n) { model_.MaxStorics = n; }
  int MaxStorics() const { return model_.MaxStorics; }
  const TIRCEditModel& Model() const { return model_; }

  void AddToHistory(const std::string& text) { model_.AddToHistory(text); }
  void InsertText(const std::string& text);
  void WrapWithCode(char code);
  // Pastes the clipboard: one line into the field, several to
  // OnLinesPasted (or into the field joined by spaces, for a field that
  // sends nothing by itself).
  void PasteText(const std::string& text);
  void PasteClipboard();
  // Opens "Mappa caratteri" and inserts the chosen character.
  void ChooseCharacter();

  // The field's text as UTF-8.
  std::string Utf8Text() const;

  // A confirmed line (Enter).
  std::function<void(const std::string&)> OnTextConfirmed;
  // Several lines pasted at once, for the owner to ask about and send.
  std::function<void(const std::vector<std::string>& lines)> OnLinesPasted;
  // The words Tab completes from; without it Tab moves the focus on, as in
  // any dialog. The spelling never marks the nicks and channels among them.
  std::function<TCompletionWords()> CompletionWords;

  // Marks misspelt words while the spelling is on in the options (the lines
  // of dialogs do not: their texts are templates and short answers).
  void SetSpellChecking(bool on);
  // The words underlined now, in the field's units. The word the caret is at
  // the end of is left alone while it is being typed.
  const std::vector<TSpellWord>& MarkedWords() const { return marked_; }
  // The suggestions the right-click menu offers for the marked word at
  // `position` (a place in the field); empty when no marked word is there.
  std::vector<std::string> SuggestionsAt(int position) const;
  // The marked word at `position` replaced by `replacement`, as an edit the
  // user can undo.
  void ReplaceMarkedWord(int position, const std::string& replacement);

 protected:
  // Tab reaches the field before Qt's focus chain takes it.
  bool event(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;
  void keyReleaseEvent(QKeyEvent* event) override;
  void contextMenuEvent(QContextMenuEvent* event) override;
  void inputMethodEvent(QInputMethodEvent* event) override;

 private:
  TEditState State() const;
  void Apply(const TEditState& state);
  bool HandlePlainKey(int key);
  bool HandleControlKey(int key);

  // The spelling: the whole line checked again after a change of text or
  // of dictionary; the marks follow the caret.
  void CheckSpelling();
  void ShowMarks();
  const TSpellWord* MarkedWordAt(int position) const;

  TIRCEditModel model_;
  TWordCompletion completion_;
  bool spelling_ = false;
  int spellingKey_ = 0;
  std::vector<TSpellWord> misspelt_;
  std::vector<TSpellWord> marked_;
  bool sendingMarks_ = false;
  bool composing_ = false;
  bool marksLost_ = false;
};

// "Inviare N righe a #canale?" (or "al server" for an empty target), asked
// before a paste of several lines is sent; No is the default.
bool ConfirmPastedLines(QWidget* parent, std::size_t count, const std::string& target);
