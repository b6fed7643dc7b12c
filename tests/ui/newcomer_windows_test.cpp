// What a user meets while typing in a channel, driven offscreen: questions
// the network asks never take the keyboard, a paste never sends by itself,
// and the "Finestre" menu and keys bring any window back.
#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QMenu>
#include <QMessageBox>
#include <QPushButton>
#include <QTimer>

#include "irc/desktop_port/dcc_dialogs.h"
#include "irc/windows/main_form.h"
#include "platform/event_loop.h"
#include "support/link_fixture.h"
#include "support/recording_desktop.h"
#include "ui/windows/chat_window_view.h"
#include "ui/dcc/dcc_confirm_dialogs.h"
#include "ui/dialogs/invite_notice_dialog.h"
#include "ui/windows/irc_edit.h"
#include "ui/windows/main_window_view.h"
#include "ui/dcc/qt_dcc_dialogs.h"
#include "ui/windows/qt_window_factory.h"
#include "ui/dialogs/quiet_dialog.h"
#include "ui/windows/server_window_view.h"

namespace {

TChatWindowView* ShownWindow(const QString& title) {
  TChatWindowView* found = nullptr;
  platform::RunLoopUntil(
      [&] {
        for (QWidget* w : QApplication::topLevelWidgets())
          if (auto* view = qobject_cast<TChatWindowView*>(w); view && view->isVisible() && view->windowTitle() == title)
            found = view;
        return found != nullptr;
      },
      2000);
  return found;
}

void PressReturn(QWidget* target) {
  QKeyEvent press(QEvent::KeyPress, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(target, &press);
  QKeyEvent release(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
  QApplication::sendEvent(target, &release);
}

// The dialog of that type on screen, if any.
template <typename Dialog>
Dialog* Showing() {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* d = qobject_cast<Dialog*>(w); d && d->isVisible()) return d;
  return nullptr;
}

// Answers the next question box as soon as it shows, and keeps its text.
void AnswerNextBox(QMessageBox::StandardButton answer, QString* text) {
  QTimer::singleShot(0, [answer, text] {
    for (QWidget* w : QApplication::topLevelWidgets())
      if (auto* box = qobject_cast<QMessageBox*>(w); box && box->isVisible()) {
        if (text) *text = box->text();
        box->button(answer)->click();
      }
  });
}

}  // namespace

class NewcomerWindowsTest : public LinkFixture {
 protected:
  // "#c" on screen, active, with "ciao a tutti" typed in its input line.
  TIRCEdit* TypingInChannel() {
    JoinChannel("#c");
    TChatWindowView* window = ShownWindow("#c - ");
    if (!window) return nullptr;
    window->activateWindow();
    platform::RunLoopUntil([&] { return QApplication::activeWindow() == window; }, 2000);
    TIRCEdit* input = window->Input();
    input->setFocus();
    input->setText(QStringLiteral("ciao a tutti"));
    channelWindow = window;
    return input;
  }

  TQtWindowFactory factory;
  TRecordingDesktop desktop{factory};
  TInstalledDesktop installed{desktop};
  TChatWindowView* channelWindow = nullptr;
};

// An invitation and a DCC offer arrive while the user types: each question
// is shown without activation and without holding the other windows, so the
// Return typed in the channel sends the line there while it waits. (Which
// window gets the keyboard is the window manager's to do, under the desktop
// session test; the offscreen platform activates whatever shows.)
TEST_F(NewcomerWindowsTest, QuestionsFromTheNetworkLeaveTheChannelWorkingWhileTheyWait) {
  TIRCEdit* input = TypingInChannel();
  ASSERT_NE(input, nullptr);

  struct Seen {
    bool shown = false;
    bool quiet = false;
  };
  auto whileAsked = [&](Seen& seen, auto showing, const char* typed) {
    QTimer::singleShot(50, [&seen, showing, input, typed] {
      QDialog* dialog = showing();
      seen.shown = dialog != nullptr;
      if (!dialog) return;
      seen.quiet = dialog->testAttribute(Qt::WA_ShowWithoutActivating) && !dialog->isModal() &&
                   QApplication::activeModalWidget() == nullptr && dialog->parentWidget() == nullptr;
      input->setText(QString::fromUtf8(typed));
      PressReturn(input);
      dialog->reject();
    });
  };

  Seen invite;
  whileAsked(invite, [] { return static_cast<QDialog*>(Showing<TInviteNoticeDialog>()); }, "già qui");
  EXPECT_FALSE(AskInviteJoin("anna", "#altro", nullptr));
  EXPECT_TRUE(invite.shown);
  EXPECT_TRUE(invite.quiet);
  EXPECT_TRUE(Sent("PRIVMSG #c :gi\xC3\xA0 qui"));
  EXPECT_FALSE(SentNow("JOIN #altro"));

  Seen offer;
  whileAsked(offer, [] { return static_cast<QDialog*>(Showing<TAcceptDCCSendForm>()); }, "ancora io");
  TQtDccDialogs dialogs;
  TDccFileQuestion question;
  question.peer = {"anna", "a@h", "127.0.0.1"};
  question.fileName = "foto.jpg";
  question.kilobytes = 12;
  question.folder = home.Path();
  EXPECT_FALSE(dialogs.ConfirmFile(question).has_value());
  EXPECT_TRUE(offer.shown);
  EXPECT_TRUE(offer.quiet);
  EXPECT_TRUE(Sent("PRIVMSG #c :ancora io"));
}

// A quiet question has no default button for a stray Return until the user
// turns to it; then "Entra" is the default again.
TEST(QuietDialog, TheDefaultButtonWaitsUntilTheUserTurnsToTheDialog) {
  TInviteNoticeDialog dialog("anna", "#altro");
  QPushButton* join = nullptr;
  for (QPushButton* b : dialog.findChildren<QPushButton*>())
    if (b->isDefault()) join = b;
  ASSERT_NE(join, nullptr);
  ShowQuietly(dialog);
  for (QPushButton* b : dialog.findChildren<QPushButton*>()) {
    EXPECT_FALSE(b->isDefault()) << b->text().toStdString();
    EXPECT_FALSE(b->autoDefault()) << b->text().toStdString();
  }
  QEvent activated(QEvent::WindowActivate);
  QApplication::sendEvent(&dialog, &activated);
  EXPECT_TRUE(join->isDefault());
  dialog.reject();
}

// Ctrl+V puts text in the line; several lines are sent only when the user
// says yes to "Inviare N righe a #c?", then one by one, in order.
TEST_F(NewcomerWindowsTest, APasteWaitsForReturnAndSeveralLinesAskFirst) {
  TIRCEdit* input = TypingInChannel();
  ASSERT_NE(input, nullptr);
  input->clear();
  const std::size_t mark = SentMark();
  input->PasteText("[12:00] <anna> una riga copiata\n");
  EXPECT_FALSE(SentNow("PRIVMSG", mark));
  EXPECT_EQ(input->text(), QStringLiteral("[12:00] <anna> una riga copiata"));

  QString asked;
  AnswerNextBox(QMessageBox::No, &asked);
  input->PasteText("uno\ndue\ntre\n");
  EXPECT_EQ(asked, QStringLiteral("Inviare 3 righe a #c?"));
  EXPECT_FALSE(SentNow("PRIVMSG #c :uno", mark));

  AnswerNextBox(QMessageBox::Yes, nullptr);
  input->PasteText("uno\ndue\ntre\n");
  // One a second: the last comes two seconds after the first.
  EXPECT_GE(server.WaitForLineAt("PRIVMSG #c :tre", mark, 8000), 0);
  const std::vector<std::string> sent = SentSince(mark);
  EXPECT_EQ(sent, (std::vector<std::string>{"PRIVMSG #c :uno", "PRIVMSG #c :due", "PRIVMSG #c :tre"}));
}

// A minimised server window comes back from the "Finestre" menu, which
// lists the windows by link with their activity marks; Alt+2 brings up the
// second window of the list.
TEST_F(NewcomerWindowsTest, TheWindowsMenuListsEveryWindowAndBringsBackAMinimisedOne) {
  TMainForm main;
  TMainWindowView bar(main);
  TServerWindowView server(link);
  server.show();
  JoinChannel("#c");
  TChatWindowView* channel = ShownWindow("#c - ");
  ASSERT_NE(channel, nullptr);
  server.showMinimized();
  link.ServerWindow().SetNewsLevel(1);

  bar.BuildWindowList();
  QMenu* menu = bar.Menu("PM__Finestre");
  ASSERT_NE(menu, nullptr);
  QStringList texts;
  QAction* serverItem = nullptr;
  for (QAction* action : menu->actions()) {
    texts << action->text();
    if (action->text().contains(server.windowTitle())) serverItem = action;
  }
  EXPECT_TRUE(texts.contains(QStringLiteral("TestNet"))) << texts.join('|').toStdString();
  ASSERT_NE(serverItem, nullptr) << texts.join('|').toStdString();
  EXPECT_TRUE(serverItem->text().startsWith(QStringLiteral("* "))) << serverItem->text().toStdString();
  EXPECT_TRUE(serverItem->text().contains(QStringLiteral("ridotta a icona")));
  EXPECT_TRUE(serverItem->text().endsWith(QStringLiteral("\tAlt+1")));
  serverItem->trigger();
  EXPECT_FALSE(server.isMinimized());
  EXPECT_TRUE(platform::RunLoopUntil([&] { return QApplication::activeWindow() == &server; }, 2000));

  bar.ShowNthWindow(1);
  EXPECT_TRUE(platform::RunLoopUntil([&] { return QApplication::activeWindow() == channel; }, 2000));
  bar.SwitchWindow(true);
  EXPECT_TRUE(platform::RunLoopUntil([&] { return QApplication::activeWindow() == &server; }, 2000));
}
