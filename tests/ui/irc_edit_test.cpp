/*
 * Tests a lone TIRCEdit with no window around it: confirming with Enter, history browsing, the
 * Ctrl formatting codes, UTF-8 over accents and emoji, pasting, and the character map. The fixture
 * builds a fresh field per test with history enabled and records every confirmed text in
 * confirmed_. Key sends a press and a release straight to the widget, so nothing has to be shown
 * or focused. The last test shows the field without history leaving Enter to the dialog around it.
 */
#include "ui/windows/irc_edit.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QClipboard>
#include <QContextMenuEvent>
#include <QDialog>
#include <QKeyEvent>
#include <QMenu>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>
#include <memory>

#include "platform/beep.h"
#include "ui/dialogs/char_map_dialog.h"
#include "ui/desktop/qt_text.h"

namespace {

class IRCEditTest : public ::testing::Test {
 protected:
  void SetUp() override {
    edit_ = std::make_unique<TIRCEdit>();
    // With history on, the field handles Enter itself; the last test shows that without it Enter
    // goes to the enclosing dialog.
    edit_->SetStoricActive(true);
    edit_->OnTextConfirmed = [this](const std::string& text) { confirmed_.push_back(text); };
  }
  void Key(int key, Qt::KeyboardModifiers mods = Qt::NoModifier, QWidget* target = nullptr) {
    QKeyEvent press(QEvent::KeyPress, key, mods);
    // Press and release are both sent, as a real keystroke would send them.
    QCoreApplication::sendEvent(target ? target : edit_.get(), &press);
    QKeyEvent release(QEvent::KeyRelease, key, mods);
    QCoreApplication::sendEvent(target ? target : edit_.get(), &release);
  }

  std::unique_ptr<TIRCEdit> edit_;
  std::vector<std::string> confirmed_;
};

TEST_F(IRCEditTest, EnterConfirmsRemembersAndClears) {
  edit_->setText(QString::fromUtf8("perché"));
  Key(Qt::Key_Return);
  // Both the confirmed text and the history hold the UTF-8 bytes of what the field showed.
  EXPECT_EQ(confirmed_, std::vector<std::string>{"perch\xC3\xA9"});
  EXPECT_TRUE(edit_->text().isEmpty());
  EXPECT_EQ(edit_->Model().History(), std::vector<std::string>{"perch\xC3\xA9"});

  int beeps = platform::BeepCount();
  Key(Qt::Key_Enter);  // the keypad's Enter too, on an empty line
  EXPECT_EQ(confirmed_.size(), 1u);
  // An empty line is not confirmed; the field beeps instead.
  EXPECT_EQ(platform::BeepCount(), beeps + 1);
}

TEST_F(IRCEditTest, UpAndDownBrowseTheHistorySelectingTheEntry) {
  Key(Qt::Key_Up);
  // Up with an empty history leaves the line as it is.
  EXPECT_TRUE(edit_->text().isEmpty());
  edit_->AddToHistory("uno");
  edit_->AddToHistory("due");
  Key(Qt::Key_Up);
  // Two Ups reach "uno", and Down comes back to "due"; the entry is left selected, so typing
  // replaces it.
  Key(Qt::Key_Up);
  Key(Qt::Key_Down);
  EXPECT_EQ(edit_->text(), QStringLiteral("due"));
  EXPECT_EQ(edit_->selectedText(), QStringLiteral("due"));
  // With a modifier held the arrows are the line edit's own.
  edit_->setCursorPosition(0);
  Key(Qt::Key_Up, Qt::ShiftModifier);
  EXPECT_EQ(edit_->text(), QStringLiteral("due"));
}

TEST_F(IRCEditTest, ControlKeysInsertTheFormattingCodes) {
  struct Case {
    int key;
    bool selectAll;
    const char* expected;
  };
  const Case cases[] = {
      {Qt::Key_B, true, "\x02" "abc\x02"},
      {Qt::Key_B, false, "abc\x02"},
      {Qt::Key_U, true, "\x1F" "abc\x1F"},
      {Qt::Key_R, true, "\x16" "abc\x16"},
      {Qt::Key_O, true, "\x0F" "abc\x0F"},
      {Qt::Key_K, true, "\x03" "abc"},  // the colour code goes before the selection only
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.expected);
    edit_->setText(QStringLiteral("abc"));
    if (c.selectAll) edit_->selectAll();
    Key(c.key, Qt::ControlModifier);
    EXPECT_EQ(edit_->Utf8Text(), c.expected);
  }
}

// The field moves and deletes by characters; the text handed on is always
// the UTF-8 of what the field shows, and codes land between characters.
TEST_F(IRCEditTest, CursorDeletionAndCodesOverAccentsAndEmoji) {
  edit_->setText(QString::fromUtf8("è😀x"));  // the caret at the end
  Key(Qt::Key_Left);
  // Left steps over x; Backspace then removes the whole emoji, both of its UTF-16 units, leaving
  // "èx".
  Key(Qt::Key_Backspace);
  EXPECT_EQ(edit_->Utf8Text(), "èx");
  Key(Qt::Key_Home);
  Key(Qt::Key_Delete);
  EXPECT_EQ(edit_->Utf8Text(), "x");

  edit_->setText(QString::fromUtf8("a😀b"));
  edit_->setCursorPosition(1);
  Key(Qt::Key_Right, Qt::ShiftModifier);  // selects the emoji, two UTF-16 units
  ASSERT_EQ(edit_->selectedText(), QString::fromUtf8("😀"));
  Key(Qt::Key_B, Qt::ControlModifier);
  // The codes sit around both units of the emoji and never between them.
  EXPECT_EQ(edit_->Utf8Text(), "a\x02😀\x02" "b");
  edit_->insert(QStringLiteral("z"));  // typing goes on after the closing code
  EXPECT_EQ(edit_->Utf8Text(), "a\x02😀\x02zb");

  edit_->setText(QString::fromUtf8("città più"));
  edit_->setCursorPosition(5);  // after the à
  Key(Qt::Key_K, Qt::ControlModifier);
  // The caret moves past the inserted code: 5 + 1 = 6.
  EXPECT_EQ(edit_->Utf8Text(), "città\x03 più");
  EXPECT_EQ(edit_->cursorPosition(), 6);
  edit_->setSelection(6, 4);  // " più"
  Key(Qt::Key_U, Qt::ControlModifier);
  EXPECT_EQ(edit_->Utf8Text(), "città\x03\x1F più\x1F");
  // 5 letters, two codes, 4 selected characters and the closing code make 12, so the caret ends
  // after the closing code.
  EXPECT_EQ(edit_->cursorPosition(), 12);

  edit_->AddToHistory("Καλημέρα 😀");
  Key(Qt::Key_Up);
  EXPECT_EQ(edit_->selectedText(), QString::fromUtf8("Καλημέρα 😀"));
  Key(Qt::Key_Return);
  EXPECT_EQ(confirmed_.back(), "Καλημέρα 😀");
}

// Ctrl+V never sends: a copied line (with its line end) goes into the
// field over the selection; several lines go to the owner, or, in a field
// with no owner for them, into it joined by blanks.
TEST_F(IRCEditTest, APasteNeverSendsByItself) {
  edit_->setText(QStringLiteral("x"));
  QApplication::clipboard()->setText(QString::fromUtf8("[12:00] <anna> città\r\n"));
  Key(Qt::Key_V, Qt::ControlModifier);
  EXPECT_TRUE(confirmed_.empty());
  // The one copied line is inserted at the caret without its line end, and nothing is confirmed.
  EXPECT_EQ(edit_->text(), QString::fromUtf8("x[12:00] <anna> città"));

  edit_->setText(QStringLiteral("resta"));
  edit_->selectAll();
  edit_->PasteText("nuovo\n");
  EXPECT_EQ(edit_->text(), QStringLiteral("nuovo"));

  std::vector<std::string> handed;
  edit_->OnLinesPasted = [&](const std::vector<std::string>& lines) { handed = lines; };
  edit_->setText(QStringLiteral("resta"));
  QApplication::clipboard()->setText(QString::fromUtf8("uno\r\ndue è\r\ntre\r\n"));
  edit_->PasteClipboard();
  // Lines are split at their ends, the trailing line end adds no empty line, and the field keeps
  // its own text.
  EXPECT_EQ(handed, (std::vector<std::string>{"uno", "due \xC3\xA8", "tre"}));
  EXPECT_EQ(edit_->text(), QStringLiteral("resta"));
  EXPECT_TRUE(confirmed_.empty());

  // "Incolla" of the right-click menu asks the same question first.
  handed.clear();
  QApplication::clipboard()->setText(QStringLiteral("quattro\ncinque"));
  const QPoint at(5, 5);
  QContextMenuEvent click(QContextMenuEvent::Mouse, at, edit_->mapToGlobal(at));
  QApplication::sendEvent(edit_.get(), &click);
  QMenu* menu = nullptr;
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* open = qobject_cast<QMenu*>(top); open && open->isVisible()) menu = open;
  ASSERT_NE(menu, nullptr);
  QAction* paste = nullptr;
  for (QAction* action : menu->actions())
    if (action->text().endsWith(QKeySequence(QKeySequence::Paste).toString(QKeySequence::NativeText))) paste = action;
  ASSERT_NE(paste, nullptr);
  paste->trigger();
  menu->close();
  EXPECT_EQ(handed, (std::vector<std::string>{"quattro", "cinque"}));
  EXPECT_EQ(edit_->text(), QStringLiteral("resta"));

  edit_->OnLinesPasted = nullptr;
  edit_->clear();
  edit_->PasteText("a\nb");
  // With no owner for the lines, they go into the field joined by a single blank, and they are
  // neither sent nor kept in history.
  EXPECT_EQ(edit_->text(), QStringLiteral("a b"));
  EXPECT_TRUE(confirmed_.empty());
  EXPECT_TRUE(edit_->Model().History().empty());
}

TEST_F(IRCEditTest, CharacterMapInsertsTheChosenCharacter) {
  edit_->setText(QStringLiteral("citt"));
  // The character map is modal, so this zero-delay timer runs inside the dialog's own loop while
  // Ctrl+P waits for it to close.
  QTimer::singleShot(0, [] {
    auto* dialog = qobject_cast<TCharMapDialog*>(QApplication::activeModalWidget());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->windowTitle(), QStringLiteral("Mappa caratteri"));
    // The grid's index is the code minus 32, so this picks U+00E0, the à the field is expected to
    // gain.
    dialog->Grid().Select(0xE0 - 32);
    dialog->accept();
  });
  Key(Qt::Key_P, Qt::ControlModifier);
  EXPECT_EQ(edit_->text(), QString::fromUtf8("città"));
  EXPECT_EQ(edit_->Utf8Text(), "citt\xC3\xA0");
}

TEST_F(IRCEditTest, InADialogWithoutHistoryEnterIsLeftToTheDialog) {
  QDialog dialog;
  auto* edit = new TIRCEdit(&dialog);
  auto* ok = new QPushButton(QStringLiteral("OK"), &dialog);
  ok->setDefault(true);
  QObject::connect(ok, &QPushButton::clicked, &dialog, &QDialog::accept);
  auto* layout = new QVBoxLayout(&dialog);
  layout->addWidget(edit);
  layout->addWidget(ok);
  int confirmed = 0;
  edit->OnTextConfirmed = [&](const std::string&) { ++confirmed; };
  edit->setText(QStringLiteral("motivo"));
  dialog.show();  // a dialog presses only a visible default button
  Key(Qt::Key_Return, Qt::NoModifier, edit);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);  // the default button took it
  EXPECT_EQ(confirmed, 0);

  // Resetting the result lets the check below show that the default button was not pressed a
  // second time.
  dialog.setResult(QDialog::Rejected);
  edit->SetStoricActive(true);
  Key(Qt::Key_Return, Qt::NoModifier, edit);
  EXPECT_EQ(confirmed, 1);
  EXPECT_EQ(dialog.result(), QDialog::Rejected);
}

}  // namespace
