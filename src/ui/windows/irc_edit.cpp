#include "ui/windows/irc_edit.h"

#include <QApplication>
#include <QMessageBox>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QInputMethodEvent>
#include <QKeySequence>
#include <QMenu>
#include <QTextCharFormat>
#include <algorithm>

#include "encoding/utf8.h"
#include "text/formatting.h"
#include "text/spelling.h"
#include "ui/dialogs/char_map_dialog.h"
#include "ui/desktop/qt_text.h"

namespace {

constexpr Qt::KeyboardModifiers kShiftCtrlAlt = Qt::ShiftModifier | Qt::ControlModifier | Qt::AltModifier;

bool IsEnter(int key) { return key == Qt::Key_Return || key == Qt::Key_Enter; }

// As many as a menu shows at a glance above the usual items.
constexpr std::size_t kMaxSuggestions = 5;

}  // namespace

TIRCEdit::TIRCEdit(QWidget* parent) : QLineEdit(parent) {
  model_.OnTextConfirmed = [this](const std::string& text) {
    if (OnTextConfirmed) OnTextConfirmed(text);
  };
  connect(this, &QLineEdit::textChanged, this, [this] { CheckSpelling(); });
  connect(this, &QLineEdit::cursorPositionChanged, this, [this] { ShowMarks(); });
}

TIRCEdit::~TIRCEdit() {
  if (spellingKey_) Spelling().Unsubscribe(spellingKey_);
}

std::string TIRCEdit::Utf8Text() const { return FromQString(text()); }

namespace {

// The field counts UTF-16 units, the rules count bytes of UTF-8: a position
// is the length of the text before it in the other form.
int BytesBefore(const QString& text, int position) {
  return static_cast<int>(text.left(position).toUtf8().size());
}

int UnitsBefore(const std::string& text, int bytes) {
  const auto end = static_cast<std::size_t>(std::clamp(bytes, 0, static_cast<int>(text.size())));
  return static_cast<int>(ToQString(std::string_view(text).substr(0, utf8::Floor(text, end))).size());
}

}  // namespace

TEditState TIRCEdit::State() const {
  TEditState state;
  const QString field = text();
  state.text = FromQString(field);
  if (hasSelectedText()) {
    state.selStart = BytesBefore(field, selectionStart());
    state.selLength = BytesBefore(field, selectionEnd()) - state.selStart;
  } else {
    state.selStart = BytesBefore(field, cursorPosition());
  }
  return state;
}

void TIRCEdit::Apply(const TEditState& state) {
  QString wanted = ToQString(state.text);
  if (wanted != text()) setText(wanted);
  const int start = UnitsBefore(state.text, state.selStart);
  if (state.selLength > 0)
    setSelection(start, UnitsBefore(state.text, state.selStart + state.selLength) - start);
  else
    setCursorPosition(start);
}

void TIRCEdit::InsertText(const std::string& text) {
  TEditState state = State();
  TIRCEditModel::InsertText(state, text);
  Apply(state);
}

void TIRCEdit::WrapWithCode(char code) {
  TEditState state = State();
  TIRCEditModel::WrapWithCode(state, code);
  Apply(state);
}

void TIRCEdit::PasteClipboard() {
  const QClipboard* clipboard = QApplication::clipboard();
  if (clipboard) PasteText(FromQString(clipboard->text()));
}

void TIRCEdit::PasteText(const std::string& text) {
  TIRCEditModel::TPaste paste = TIRCEditModel::SplitPaste(text);
  if (!paste.lines.empty() && OnLinesPasted) {
    OnLinesPasted(paste.lines);
    return;
  }
  for (const std::string& line : paste.lines) paste.insert += (paste.insert.empty() ? "" : " ") + line;
  // As an ordinary paste: over the selection, if any.
  if (!paste.insert.empty()) insert(ToQString(paste.insert));
}

bool ConfirmPastedLines(QWidget* parent, std::size_t count, const std::string& target) {
  const std::string where = target.empty() ? "al server" : "a " + target;
  const std::string question = "Inviare " + std::to_string(count) + " righe " + where + "?";
  QMessageBox box(QMessageBox::Question, QStringLiteral("Murmel"), ToQString(question),
                  QMessageBox::Yes | QMessageBox::No, parent);
  box.setDefaultButton(QMessageBox::No);
  box.setTextFormat(Qt::PlainText);  // a channel name may hold tags
  return box.exec() == QMessageBox::Yes;
}

void TIRCEdit::ChooseCharacter() {
  TCharMapDialog dialog(this);
  if (dialog.exec() == QDialog::Accepted) InsertText(dialog.SelectedText());
}

bool TIRCEdit::HandlePlainKey(int key) {
  if (IsEnter(key)) {
    TEditState state = State();
    model_.Enter(state);
    Apply(state);
    return true;
  }
  if (key == Qt::Key_Up || key == Qt::Key_Down) {
    TEditState state = State();
    key == Qt::Key_Up ? model_.Up(state) : model_.Down(state);
    Apply(state);
    return true;
  }
  return false;
}

bool TIRCEdit::HandleControlKey(int key) {
  switch (key) {
    case Qt::Key_B: WrapWithCode(fmt_code::Bold); return true;
    case Qt::Key_K: InsertText(std::string(1, fmt_code::Color)); return true;
    case Qt::Key_O: WrapWithCode(fmt_code::Plain); return true;
    case Qt::Key_R: WrapWithCode(fmt_code::Reverse); return true;
    case Qt::Key_U: WrapWithCode(fmt_code::Underline); return true;
    case Qt::Key_P: ChooseCharacter(); return true;
    default: return false;
  }
}

bool TIRCEdit::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress && CompletionWords) {
    auto* key = static_cast<QKeyEvent*>(event);
    const Qt::KeyboardModifiers mods = key->modifiers() & (Qt::ControlModifier | Qt::AltModifier);
    if ((key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab) && mods == Qt::NoModifier) {
      TEditState state = State();
      if (completion_.Complete(state, key->key() == Qt::Key_Backtab, CompletionWords)) Apply(state);
      // Nothing to complete: the focus stays in the line all the same.
      return true;
    }
    // Shift alone changes nothing; any other key ends the cycle.
    if (key->key() != Qt::Key_Shift) completion_.Reset();
  }
  return QLineEdit::event(event);
}

void TIRCEdit::keyPressEvent(QKeyEvent* event) {
  Qt::KeyboardModifiers mods = event->modifiers() & kShiftCtrlAlt;
  if (event->matches(QKeySequence::Paste)) {
    PasteClipboard();
    event->accept();
    return;
  }
  if (mods == Qt::NoModifier) {
    // Without the history a line inside a dialog leaves Enter to the dialog
    // (its default button); with it, Enter confirms the line everywhere.
    if (IsEnter(event->key()) && !model_.StoricActive && qobject_cast<QDialog*>(window())) {
      event->ignore();
      return;
    }
    if (HandlePlainKey(event->key())) {
      event->accept();
      return;
    }
  } else if (mods == Qt::ControlModifier && HandleControlKey(event->key())) {
    event->accept();
    return;
  }
  QLineEdit::keyPressEvent(event);
}

void TIRCEdit::keyReleaseEvent(QKeyEvent* event) {
  int key = event->key();
  if ((event->modifiers() & kShiftCtrlAlt) == Qt::NoModifier &&
      (IsEnter(key) || key == Qt::Key_Up || key == Qt::Key_Down)) {
    event->accept();
    return;
  }
  QLineEdit::keyReleaseEvent(event);
}

void TIRCEdit::contextMenuEvent(QContextMenuEvent* event) {
  QMenu* menu = createStandardContextMenu();
  // The menu's paste goes through the same line splitting as Ctrl+V. Qt
  // names its actions only from 6.5 on; before, the paste is the one whose
  // text ends in the paste shortcut, whatever the language.
  const QString pasteKeys = QLatin1Char('\t') + QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText);
  for (QAction* action : menu->actions()) {
    if (action->objectName() == QLatin1String("edit-paste") || action->text().endsWith(pasteKeys)) {
      disconnect(action, &QAction::triggered, nullptr, nullptr);
      connect(action, &QAction::triggered, this, &TIRCEdit::PasteClipboard);
    }
  }
  // Over a misspelt word, what the dictionary proposes comes first.
  const int position = cursorPositionAt(event->pos());
  if (const TSpellWord* word = MarkedWordAt(position)) {
    QAction* first = menu->actions().value(0);
    const std::vector<std::string> offered = SuggestionsAt(position);
    if (offered.empty()) {
      auto* none = new QAction(ToQString("Nessun suggerimento"), menu);
      none->setEnabled(false);
      menu->insertAction(first, none);
    }
    for (const std::string& replacement : offered) {
      auto* action = new QAction(ToQString(replacement).replace('&', QStringLiteral("&&")), menu);
      action->setObjectName(QStringLiteral("spell-suggestion"));
      // The menu stays open while nothing else can change the line, but the
      // word is named again so a stale choice replaces nothing.
      connect(action, &QAction::triggered, this, [this, position, replacement, typed = *word] {
        const TSpellWord* now = MarkedWordAt(position);
        if (now && *now == typed) ReplaceMarkedWord(position, replacement);
      });
      menu->insertAction(first, action);
    }
    menu->insertSeparator(first);
  }
  menu->setAttribute(Qt::WA_DeleteOnClose);
  menu->popup(event->globalPos());
}

// --- Spelling ----------------------------------------------------------------

void TIRCEdit::SetSpellChecking(bool on) {
  if (on == spelling_) return;
  spelling_ = on;
  if (on) {
    spellingKey_ = Spelling().Subscribe([this] { CheckSpelling(); });
  } else {
    Spelling().Unsubscribe(spellingKey_);
    spellingKey_ = 0;
  }
  CheckSpelling();
}

void TIRCEdit::CheckSpelling() {
  const TSpellChecker* checker = spelling_ ? Spelling().Checker() : nullptr;
  if (checker && !text().isEmpty()) misspelt_ = MisspeltWords(Utf8Text(), *checker, CompletionWords);
  else misspelt_.clear();
  ShowMarks();
}

void TIRCEdit::ShowMarks() {
  const int caret = cursorPosition();
  std::vector<TSpellWord> shown = WordsToMark(misspelt_, caret);
  // The field keeps its marks at fixed places while text is added after
  // them: only a change of places or words is sent.
  if (shown == marked_ && !marksLost_) return;
  if (composing_) return;  // an input method's own marks stand until it commits
  marked_ = std::move(shown);
  marksLost_ = false;
  QTextCharFormat underline;
  underline.setUnderlineStyle(QTextCharFormat::SpellCheckUnderline);
  underline.setUnderlineColor(Qt::red);
  // QLineEdit has no call for formats of its own; an input method event
  // with no text to insert sets them, placed from the caret.
  QList<QInputMethodEvent::Attribute> formats;
  for (const TSpellWord& word : marked_)
    formats.append(QInputMethodEvent::Attribute(QInputMethodEvent::TextFormat, word.start - caret, word.length, underline));
  QInputMethodEvent marks(QString(), formats);
  sendingMarks_ = true;
  QCoreApplication::sendEvent(this, &marks);
  sendingMarks_ = false;
}

void TIRCEdit::inputMethodEvent(QInputMethodEvent* event) {
  if (!sendingMarks_) {
    // A real input method sets formats of its own over ours; once it has
    // committed, the marks are sent again.
    composing_ = !event->preeditString().isEmpty();
    marksLost_ = true;
  }
  QLineEdit::inputMethodEvent(event);
  if (!sendingMarks_ && !composing_) ShowMarks();
}

const TSpellWord* TIRCEdit::MarkedWordAt(int position) const {
  for (const TSpellWord& word : marked_)
    if (position >= word.start && position <= word.start + word.length) return &word;
  return nullptr;
}

std::vector<std::string> TIRCEdit::SuggestionsAt(int position) const {
  const TSpellWord* word = MarkedWordAt(position);
  const TSpellChecker* checker = Spelling().Checker();
  if (!word || !checker) return {};
  return SpellSuggestions(*checker, *word, kMaxSuggestions);
}

void TIRCEdit::ReplaceMarkedWord(int position, const std::string& replacement) {
  const TSpellWord* word = MarkedWordAt(position);
  if (!word) return;
  setSelection(word->start, word->length);
  insert(ToQString(replacement));
}
