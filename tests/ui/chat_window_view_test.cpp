// The Qt windows of channels and queries, driven offscreen.
#include <QApplication>
#include <QKeyEvent>
#include <QPushButton>

#include "irc/commands/command_interpreter.h"
#include "irc/state/target_list.h"
#include "irc/windows/user_form.h"
#include "platform/event_loop.h"
#include "support/link_fixture.h"
#include "support/recording_desktop.h"
#include "ui/windows/chat_window_view.h"
#include "ui/windows/irc_edit.h"
#include "ui/windows/nick_list_widget.h"
#include "ui/desktop/qt_text.h"
#include "ui/windows/qt_window_factory.h"

namespace {

TChatWindowView* WindowNow(const QString& title, bool shown) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* view = qobject_cast<TChatWindowView*>(w); view && view->isVisible() == shown && view->windowTitle() == title)
      return view;
  return nullptr;
}

// The window with that caption once it is on screen: one a stranger's
// message opens comes at the next background refresh.
TChatWindowView* WindowTitled(const QString& title) {
  TChatWindowView* found = nullptr;
  platform::RunLoopUntil([&] { return (found = WindowNow(title, true)) != nullptr; }, 2000);
  return found;
}

// Windows are released with deleteLater, which the program's own event loop
// carries out; a test that pumps events by hand asks for it.
bool Released(const QPointer<TChatWindowView>& window) {
  return platform::RunLoopUntil(
      [&] {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        return window.isNull();
      },
      2000);
}

}  // namespace

class ChatWindowViewTest : public LinkFixture {
 protected:
  TQtWindowFactory factory;  // windows made from here on get their Qt view
  TRecordingDesktop desktop{factory};
  TInstalledDesktop installed{desktop};
};

TEST_F(ChatWindowViewTest, AChannelWindowShowsTheChannelAndItsMembers) {
  JoinChannel("#piazza");
  Recv(":bob!b@h TOPIC #piazza :Si chiacchiera");
  Recv(":bob!b@h JOIN :#piazza");
  Recv(":bob!b@h PART #piazza");
  Recv(":bob!b@h JOIN :#piazza");
  TChatWindowView* window = WindowTitled("#piazza - Si chiacchiera");
  ASSERT_NE(window, nullptr);
  EXPECT_NE(window->findChild<TNickListWidget*>(), nullptr);
  EXPECT_EQ(Names(*Channel("#piazza")), "@me bob");
}

TEST_F(ChatWindowViewTest, ClosingAChannelWindowPartsAndReleasesIt) {
  JoinChannel("#piazza");
  TChatWindowView* window = WindowTitled("#piazza - ");
  ASSERT_NE(window, nullptr);
  QPointer<TChatWindowView> watched(window);
  window->close();
  EXPECT_TRUE(Sent("PART #piazza"));
  EXPECT_TRUE(Released(watched));
  EXPECT_EQ(Window("#piazza"), nullptr);
  Recv(":me!user@h PART #piazza");  // the server confirms: the target goes, nothing is left to crash
  EXPECT_FALSE(link.Targets().HasTarget("#piazza"));
}

TEST_F(ChatWindowViewTest, TheLinkGoingAwayTakesItsWindowsAlong) {
  JoinChannel("#piazza");
  Recv(":anna!a@h PRIVMSG me :ciao");
  QPointer<TChatWindowView> channel(WindowTitled("#piazza - "));
  QPointer<TChatWindowView> query(WindowTitled("anna - a@h"));
  ASSERT_FALSE(channel.isNull());
  ASSERT_FALSE(query.isNull());
  owned.reset();
  EXPECT_TRUE(Released(channel));
  EXPECT_TRUE(Released(query));
}

// A stranger's message opens its window hidden; it comes on screen a moment
// later holding every line that came meanwhile. A conversation the user
// opens is on screen at once.
TEST_F(ChatWindowViewTest, AWindowTheNetworkOpensComesWithTheLinesOfTheMeantime) {
  Recv(":anna!a@h PRIVMSG me :ciao");
  Recv(":anna!a@h PRIVMSG me :ci sei?");
  TChatWindowView* hidden = WindowNow("anna - a@h", false);
  ASSERT_NE(hidden, nullptr);
  ASSERT_EQ(WindowTitled("anna - a@h"), hidden);
  TUserForm* form = dynamic_cast<TUserForm*>(Window("anna"));
  ASSERT_NE(form, nullptr);
  EXPECT_TRUE(Shows(form->View(), "ciao"));
  EXPECT_TRUE(Shows(form->View(), "ci sei?"));

  ExecuteCommand(link, "", "/QUERY bruno");
  EXPECT_NE(WindowNow("bruno - ", true), nullptr);
}

TEST_F(ChatWindowViewTest, TypingInAQuerySendsAPrivateMessage) {
  Recv(":anna!a@h PRIVMSG me :ciao");
  TChatWindowView* window = WindowTitled("anna - a@h");
  ASSERT_NE(window, nullptr);
  auto* input = window->findChild<TIRCEdit*>();
  ASSERT_NE(input, nullptr);
  input->setText(QString::fromUtf8("ciao è"));
  QKeyEvent enter(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(input, &enter);
  EXPECT_TRUE(Sent("PRIVMSG anna :ciao \xC3\xA8"));
}

// The buttons beside the line wrap a selection in their code, as Ctrl+B and
// the others do; without a selection they put one code at the caret.
TEST_F(ChatWindowViewTest, FormatButtonsWrapTheSelection) {
  Recv(":anna!a@h PRIVMSG me :ciao");
  TChatWindowView* window = WindowTitled("anna - a@h");
  ASSERT_NE(window, nullptr);
  auto* input = window->findChild<TIRCEdit*>();
  ASSERT_NE(input, nullptr);
  const struct {
    const char* tip;
    const char* code;
  } cases[] = {{"Grassetto", "\x02"}, {"Sottolineato", "\x1F"}, {"Inverso", "\x16"}, {"Testo normale", "\x0F"}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.tip);
    QPushButton* button = nullptr;
    for (QPushButton* b : window->findChildren<QPushButton*>())
      if (b->toolTip() == QString::fromUtf8(c.tip)) button = b;
    ASSERT_NE(button, nullptr);
    const std::string code = c.code;

    input->setText(QStringLiteral("di bel colore"));
    input->setSelection(3, 3);  // "bel"
    button->click();
    EXPECT_EQ(FromQString(input->text()), "di " + code + "bel" + code + " colore");

    input->setText(QStringLiteral("ab"));
    input->setCursorPosition(1);
    button->click();
    EXPECT_EQ(FromQString(input->text()), "a" + code + "b");
  }
}
