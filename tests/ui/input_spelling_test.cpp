// The spelling of a channel window's input line, driven offscreen with the
// real Italian dictionary: the words underlined as the user types, the red
// underline painted where the word is, the right-click suggestions, and the
// options switching it for the windows already open.
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QContextMenuEvent>
#include <QImage>
#include <QMenu>

#include "config/global_data.h"
#include "platform/event_loop.h"
#include "support/link_fixture.h"
#include "support/recording_desktop.h"
#include "support/view/dialog_driving.h"
#include "text/spelling.h"
#include "ui/windows/channel_window_view.h"
#include "ui/windows/irc_edit.h"
#include "ui/dialogs/preferences_dialog.h"
#include "ui/windows/qt_window_factory.h"

namespace {

// Keeps only each mark's text, so a test can compare the marks with a plain list such as
// {"qesto"}.
std::vector<std::string> Words(const TIRCEdit& input) {
  std::vector<std::string> words;
  for (const TSpellWord& w : input.MarkedWords()) words.push_back(w.word);
  return words;
}

// The columns of the field painted in the underline's red; empty when none.
std::vector<int> RedColumns(TIRCEdit* input) {
  // Lets queued events, such as a repaint asked for by the last edit, run before the field is
  // grabbed into an image.
  QApplication::processEvents();
  const QImage painted = input->grab().toImage();
  std::vector<int> columns;
  // Columns are scanned left to right and each stops at its first red pixel, so every x appears at
  // most once and in ascending order; front() and back() are the mark's leftmost and rightmost
  // columns.
  for (int x = 0; x < painted.width(); ++x)
    for (int y = 0; y < painted.height(); ++y) {
      const QColor c = painted.pixelColor(x, y);
      // The wave is antialiased: its pixels are red blended into the white.
      if (c.red() > 200 && c.red() - c.green() > 100 && c.red() - c.blue() > 100) {
        columns.push_back(x);
        break;
      }
    }
  return columns;
}

// Separators become "--", so two menus compare equal only if their separators also sit in the same
// places.
QStringList Texts(const QList<QAction*>& actions) {
  QStringList texts;
  for (QAction* a : actions) texts << (a->isSeparator() ? QStringLiteral("--") : a->text());
  return texts;
}

// Returns the first visible top-level QMenu, or nullptr when none is open, which the callers
// assert against.
QMenu* OpenMenu() {
  for (QWidget* top : QApplication::topLevelWidgets())
    if (auto* menu = qobject_cast<QMenu*>(top); menu && menu->isVisible()) return menu;
  return nullptr;
}

}  // namespace

class InputSpellingTest : public LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    // Configure starts loading the dictionary; the wait below turns the event loop until loading
    // ends or the limit runs out.
    Spelling().Configure(true, "it_IT");
    ASSERT_TRUE(platform::RunLoopUntil([] { return !Spelling().Loading(); }, 10000));
    // A null checker after loading means no Italian dictionary was found, and every test here
    // depends on it.
    ASSERT_NE(Spelling().Checker(), nullptr) << "the Italian dictionary (hunspell-it) is not installed";
  }
  void TearDown() override {
    // Switches checking off again before the fixture's own teardown runs.
    Spelling().Configure(false, "it_IT");
    LinkFixture::TearDown();
  }

  // "#c" with the user and xyzzy, whose nick no dictionary knows.
  TIRCEdit* RoomInput() {
    JoinChannel("#c");
    Recv(":xyzzy!x@xyzzy.example JOIN :#c");
    // The channel window is found by its visibility and its title "#c - "; if none matches,
    // nullptr is returned and each test's ASSERT stops it.
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* v = qobject_cast<TChannelWindowView*>(top); v && v->isVisible() && v->windowTitle() == "#c - ") {
        // A fixed size gives the line a known width before any text is painted; processing events
        // applies the resize.
        v->resize(640, 400);
        QApplication::processEvents();
        return v->Input();
      }
    return nullptr;
  }

  // Opens the field's menu over the character at `position`.
  static QMenu* RightClick(TIRCEdit* input, int position) {
    // The caret is moved only to ask where character `position` is drawn, then put back, so the
    // click leaves the editing position as it was.
    const int caret = input->cursorPosition();
    input->setCursorPosition(position);
    const QPoint at = input->inputMethodQuery(Qt::ImCursorRectangle).toRect().center();
    input->setCursorPosition(caret);
    QContextMenuEvent click(QContextMenuEvent::Mouse, at, input->mapToGlobal(at));
    QApplication::sendEvent(input, &click);
    return OpenMenu();
  }

  // The field's columns from the caret place `from` to the place `to`.
  static std::pair<int, int> Span(TIRCEdit* input, int from, int to) {
    // Each end is the x of the caret's centre at that place, so Span(input, 0, 5) on "qesto va
    // bene" runs from the left of q to the right of o.
    const int caret = input->cursorPosition();
    auto x = [&](int position) {
      input->setCursorPosition(position);
      return input->inputMethodQuery(Qt::ImCursorRectangle).toRect().center().x();
    };
    const std::pair<int, int> span{x(from), x(to)};
    input->setCursorPosition(caret);
    return span;
  }

  // Declaration order matters: desktop is built on factory and installed on desktop, and members
  // are constructed in the order they are declared.
  TQtWindowFactory factory;
  TRecordingDesktop desktop{factory};
  TInstalledDesktop installed{desktop};
};

TEST_F(InputSpellingTest, TypedWordsAreMarkedOnceFinishedButNeverNicksOrCommands) {
  TIRCEdit* input = RoomInput();
  ASSERT_NE(input, nullptr);
  TypeKeys(input, "/me saluta xyzzy con qesto e l'altro");
  // /me is a command and xyzzy a nick, so only qesto is marked; "/me " is 4 characters, "saluta "
  // 7, "xyzzy " 6 and "con " 4, which puts qesto at 21.
  ASSERT_EQ(Words(*input), std::vector<std::string>{"qesto"});
  EXPECT_EQ(input->MarkedWords()[0].start, 21);
  EXPECT_EQ(input->MarkedWords()[0].length, 5);

  input->clear();
  TypeKeys(input, "ciao sbaglaito");
  EXPECT_TRUE(Words(*input).empty()) << "the word being typed is not judged yet";
  // The space closes sbaglaito, and only then is it judged.
  TypeKeys(input, " ");
  EXPECT_EQ(Words(*input), std::vector<std::string>{"sbaglaito"});
  input->clear();
  EXPECT_TRUE(Words(*input).empty());
}

TEST_F(InputSpellingTest, TheRedUnderlineIsPaintedUnderTheWordAndFollowsIt) {
  TIRCEdit* input = RoomInput();
  ASSERT_NE(input, nullptr);
  // The trailing space closes every word, and since none is wrong nothing red is painted.
  TypeKeys(input, "questo va bene ");
  EXPECT_TRUE(RedColumns(input).empty());

  // Under the word's letters, from its first to its last.
  input->clear();
  TypeKeys(input, "qesto va bene");
  const std::pair<int, int> word = Span(input, 0, 5);
  const std::vector<int> before = RedColumns(input);
  ASSERT_FALSE(before.empty()) << "the mark is painted";
  // A tolerance of 3 pixels lets the wave's antialiased ends reach a little past the caret
  // centres.
  EXPECT_NEAR(before.front(), word.first, 3);
  EXPECT_NEAR(before.back(), word.second, 3);

  // Text typed in front of the word moves its mark along with it.
  input->home(false);
  // "ma " is 3 characters, so the word moves from 0..5 to 3..8 and its mark must follow.
  TypeKeys(input, "ma ");
  EXPECT_EQ(input->text(), "ma qesto va bene");
  const std::pair<int, int> moved = Span(input, 3, 8);
  const std::vector<int> after = RedColumns(input);
  ASSERT_FALSE(after.empty());
  EXPECT_NEAR(after.front(), moved.first, 3);
  EXPECT_NEAR(after.back(), moved.second, 3);

  input->SetSpellChecking(false);
  EXPECT_TRUE(RedColumns(input).empty());
}

TEST_F(InputSpellingTest, TheRightClickMenuOffersSuggestionsThatReplaceTheWord) {
  TIRCEdit* input = RoomInput();
  ASSERT_NE(input, nullptr);
  TypeKeys(input, "qesto è sbagliato");
  ASSERT_EQ(Words(*input), std::vector<std::string>{"qesto"});

  // The field's standard menu, owned here, serves as the reference for what a right-click normally
  // shows.
  const std::unique_ptr<QMenu> standard(input->createStandardContextMenu());
  const QStringList usual = Texts(standard->actions());

  // Over a correct word the menu is the usual one.
  QMenu* plain = RightClick(input, 9);
  ASSERT_NE(plain, nullptr);
  EXPECT_EQ(Texts(plain->actions()), usual);
  plain->close();
  QApplication::processEvents();

  QMenu* menu = RightClick(input, 2);
  ASSERT_NE(menu, nullptr);
  const QList<QAction*> actions = menu->actions();
  int offered = 0;
  while (offered < actions.size() && actions[offered]->objectName() == QStringLiteral("spell-suggestion")) ++offered;
  EXPECT_GE(offered, 1);
  EXPECT_LE(offered, 5);
  ASSERT_LT(offered, actions.size());
  EXPECT_TRUE(actions[offered]->isSeparator());
  EXPECT_EQ(actions[0]->text(), QStringLiteral("questo"));
  EXPECT_EQ(Texts(actions.mid(offered + 1)), usual) << "the rest of the menu stays";

  actions[0]->trigger();
  menu->close();
  EXPECT_EQ(input->text(), QStringLiteral("questo è sbagliato"));
  EXPECT_TRUE(Words(*input).empty());
  // Undo restores the misspelling, which shows the replacement went through the field's edit
  // history.
  input->undo();
  EXPECT_EQ(input->text(), QStringLiteral("qesto è sbagliato")) << "the replacement is an edit like any other";
}

TEST_F(InputSpellingTest, TheOptionsSwitchItForTheWindowsAlreadyOpen) {
  TIRCEdit* input = RoomInput();
  ASSERT_NE(input, nullptr);
  TypeKeys(input, "qesto è sbagliato ");
  ASSERT_EQ(Words(*input).size(), 1u);

  // The dialog reads the current settings, so spelling is already on and Italian is selected.
  TPreferencesDialog options(std::make_unique<TPreferencesDlgNoProtection>(), nullptr);
  options.show();
  QApplication::processEvents();
  options.ShowPage(ppDesktop);
  auto* check = qobject_cast<QCheckBox*>(options.Control("SpellCheck"));
  auto* language = qobject_cast<QComboBox*>(options.Control("SpellLanguage"));
  ASSERT_NE(check, nullptr);
  ASSERT_NE(language, nullptr);
  EXPECT_EQ(check->text(), QStringLiteral("Controlla l'ortografia mentre scrivo"));
  EXPECT_TRUE(check->isChecked());
  ASSERT_GE(language->count(), 1);
  EXPECT_EQ(language->itemData(0).toString(), QStringLiteral("it_IT")) << "Italian first";
  EXPECT_EQ(language->currentData().toString(), QStringLiteral("it_IT"));

  check->setChecked(false);
  // Accepted through the QDialog base, as its OK button would do.
  static_cast<QDialog&>(options).accept();  // OK
  EXPECT_FALSE(GlobalData().Read(settings::SpellCheck));
  // The window opened before the change loses its marks and its red wave as soon as the dialog is
  // accepted.
  EXPECT_TRUE(Words(*input).empty());
  EXPECT_TRUE(RedColumns(input).empty());

  options.show();
  QApplication::processEvents();
  check->setChecked(true);
  static_cast<QDialog&>(options).accept();  // OK
  // Turning checking back on reloads the dictionary asynchronously, so the test waits for the
  // marks to return.
  EXPECT_TRUE(platform::RunLoopUntil([&] { return !Words(*input).empty(); }, 10000))
      << "the dictionary comes back and the line is marked again";
}

TEST_F(InputSpellingTest, WithNoDictionaryInstalledTheOptionsSaySo) {
  // The folders are set before the dialog is built, and restored straight after; the empty list
  // that follows shows the languages are read when the dialog is constructed, not when it is
  // shown.
  Spelling().SetFolders({"/no/such/folder"});
  TPreferencesDialog options(std::make_unique<TPreferencesDlgNoProtection>(), nullptr);
  Spelling().SetFolders(SystemDictionaryFolders());
  options.show();
  QApplication::processEvents();
  auto* language = qobject_cast<QComboBox*>(options.Control("SpellLanguage"));
  ASSERT_NE(language, nullptr);
  EXPECT_EQ(language->count(), 0);
  EXPECT_EQ(language->placeholderText(), QStringLiteral("Nessun dizionario installato"));
}
