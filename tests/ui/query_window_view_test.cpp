// The query window driven offscreen: its who-is panel, its popup, and the
// colour chooser of its input row.
#include <QApplication>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>

#include "irc/commands/command_interpreter.h"
#include "irc/windows/user_form.h"
#include "support/link_fixture.h"
#include "support/recording_desktop.h"
#include "support/view/mouse_click.h"
#include "ui/dialogs/color_chooser_dialog.h"
#include "ui/windows/irc_edit.h"
#include "ui/windows/irc_view_widget.h"
#include "ui/windows/qt_window_factory.h"
#include "ui/windows/query_window_view.h"
#include "ui/windows/whois_panel_view.h"

namespace {

TQueryWindowView* QueryWindow(const QString& target) {
  for (QWidget* w : QApplication::topLevelWidgets())
    if (auto* view = qobject_cast<TQueryWindowView*>(w); view && view->isVisible() && view->windowTitle().startsWith(target + " - "))
      return view;
  return nullptr;
}

}  // namespace

// Members are constructed in declaration order. So factory exists before desktop is made from it,
// and desktop exists before installed; reordering them would hand each an unbuilt member.
class QueryWindowViewTest : public LinkFixture {
 protected:
  // Opens the conversation as a typed command would, with an empty target, then looks up the
  // window it made. EXPECT is used because a gtest ASSERT cannot sit in a function that returns a
  // pointer, so callers ASSERT on the result themselves.
  TQueryWindowView* Open(const std::string& nick) {
    ExecuteCommand(link, "", "/QUERY " + nick);
    TQueryWindowView* window = QueryWindow(QString::fromStdString(nick));
    EXPECT_NE(window, nullptr);
    if (window) window->resize(640, 360);
    return window;
  }
  TQtWindowFactory factory;
  TRecordingDesktop desktop{factory};
  TInstalledDesktop installed{desktop};
};

TEST_F(QueryWindowViewTest, TheWhoIsPanelFillsFromTheRepliesAndShowsAtTheEnd) {
  TQueryWindowView* window = Open("anna");
  ASSERT_NE(window, nullptr);
  TWhoisPanelView* panel = window->WhoisPanel();
  EXPECT_TRUE(panel->isHidden());
  // A double click on the conversation asks.
  QMouseEvent dbl(QEvent::MouseButtonDblClick, QPointF(20, 20), window->ConversationView()->mapToGlobal(QPointF(20, 20)),
                  Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
  // The double click goes to the viewport, the part of the scroll area that receives the mouse
  // input.
  QApplication::sendEvent(window->ConversationView()->viewport(), &dbl);
  ASSERT_TRUE(Sent("WHOIS anna"));
  Recv(":srv 311 me anna ann host.it * :Anna Rossi");
  Recv(":srv 313 me anna :is an IRC operator");
  Recv(":srv 312 me anna irc.srv.it :Un server");
  Recv(":srv 319 me anna :#uno #due");
  Recv(":srv 317 me anna 61 1700000000 :seconds idle");
  // Replies 311, 313, 312, 319 and 317 fill the panel but leave it hidden; only the 318 end reply
  // shows it.
  EXPECT_TRUE(panel->isHidden());
  Recv(":srv 318 me anna :End of WHOIS list.");
  EXPECT_FALSE(panel->isHidden());
  EXPECT_EQ(panel->UserName()->text(), "ann");
  EXPECT_EQ(panel->HostName()->text(), "host.it");
  EXPECT_EQ(panel->RealName()->text(), "Anna Rossi");
  EXPECT_EQ(panel->ServerInfo()->text(), "irc.srv.it ( Un server )");
  // Each channel is followed by a space, the last one included.
  EXPECT_EQ(panel->Channels()->text(), "#uno #due ");
  EXPECT_TRUE(panel->Channels()->isReadOnly());
  // The 317 reply gives 61 idle seconds, which reads as 1 minute and 1 second.
  EXPECT_EQ(panel->IdleTime()->text(), "1 minuto, 1 secondo");
  EXPECT_FALSE(panel->IrcOp()->isHidden());
  // The 311 reply also puts user@host into the title after the nick.
  EXPECT_EQ(window->windowTitle(), "anna - ann@host.it");
  window->show();
  // The hide button of the caption strip puts it away.
  panel->HideButton()->click();
  EXPECT_TRUE(panel->isHidden());
}

TEST_F(QueryWindowViewTest, TheWhoIsPanelStaysHiddenForANickThatLeft) {
  TQueryWindowView* window = Open("anna");
  ASSERT_NE(window, nullptr);
  // The caller owns the popup MakePopup returns, hence the delete once the action has fired.
  QMenu* popup = window->MakePopup();
  QAction* whois = popup->findChild<QAction*>("MENU_WhoIs");
  ASSERT_NE(whois, nullptr);
  EXPECT_EQ(whois->text(), "Chi è ?");
  whois->trigger();
  delete popup;
  ASSERT_TRUE(Sent("WHOIS anna"));
  // A 401 reply followed by the 318 end reply leaves the panel and its operator label hidden.
  Recv(":srv 401 me anna :No such nick/channel");
  Recv(":srv 318 me anna :End of WHOIS list.");
  EXPECT_TRUE(window->WhoisPanel()->isHidden());
  EXPECT_TRUE(window->WhoisPanel()->IrcOpLabel()->isHidden());
}

TEST_F(QueryWindowViewTest, ThePopupShowsTheLoggingStateAndHidesTheGames) {
  TQueryWindowView* window = Open("anna");
  ASSERT_NE(window, nullptr);
  // The model behind the window, looked up by nick, so the logging state is read without the view.
  auto* form = static_cast<TUserForm*>(Window("anna"));
  std::unique_ptr<QMenu> popup(window->MakePopup());
  EXPECT_FALSE(popup->findChild<QAction*>("MENU_Logging")->isChecked());
  EXPECT_EQ(popup->findChild<QAction*>("DCC_InitiateMMind"), nullptr);  // hidden items are left out
  popup->findChild<QAction*>("MENU_Logging")->trigger();
  EXPECT_TRUE(form->IsLogging());
  // A fresh popup is built to read the check mark as logging now stands.
  popup.reset(window->MakePopup());
  EXPECT_TRUE(popup->findChild<QAction*>("MENU_Logging")->isChecked());
  // Switches off the logging this test turned on.
  form->StopLogging();
}

// A popup still open when the window lets go of its conversation acts on
// nothing any more.
TEST_F(QueryWindowViewTest, APopupOutlivingTheWindowsBehaviourDoesNothing) {
  TQueryWindowView* window = Open("anna");
  ASSERT_NE(window, nullptr);
  std::unique_ptr<QMenu> popup(window->MakePopup());
  QAction* whois = popup->findChild<QAction*>("MENU_WhoIs");
  ASSERT_NE(whois, nullptr);
  // After Detach the popup's actions reach nothing. The mark makes only lines sent after it count,
  // and there must be none.
  window->Detach();
  const std::size_t mark = SentMark();
  whois->trigger();
  EXPECT_EQ(SentSince(mark), std::vector<std::string>{});
}

TEST_F(QueryWindowViewTest, TheColourChooserInsertsTheChosenCode) {
  TQueryWindowView* window = Open("anna");
  ASSERT_NE(window, nullptr);
  window->show();
  window->Input()->setText("ciao ");
  window->Input()->setCursorPosition(5);
  // Only set when the timer finds the dialog, so a dialog that never opened fails instead of
  // skipping every check.
  bool seen = false;
  // The chooser is modal: it is worked from inside its own event loop.
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<TColorChooserDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    seen = true;
    EXPECT_EQ(dialog->windowTitle(), "Scegli i colori");
    // With no text selected in the input, the chooser starts at foreground 1, background 0 and a
    // default preview.
    EXPECT_EQ(dialog->Chooser().Foreground(), 1);
    EXPECT_EQ(dialog->Chooser().Background(), 0);
    EXPECT_EQ(dialog->Chooser().PreviewText(), "Testo di prova");
    // Its bottom right corner sits on the button's top right corner.
    const QRect button(window->ColorButton()->mapToGlobal(QPoint(0, 0)), window->ColorButton()->size());
    EXPECT_EQ(dialog->frameGeometry().right(), button.right());
    // QRect::bottom is top plus height minus one. So bottom + 1 equal to the button's top puts the
    // frame's last row just above the button.
    EXPECT_EQ(dialog->frameGeometry().bottom() + 1, button.top());
    // Cell 4 of the foreground row and cell 1 of the background row give the codes 4 and 1.
    Click(dialog->ForegroundRow(), dialog->ForegroundRow()->CellCenter(4));
    Click(dialog->BackgroundRow(), dialog->BackgroundRow()->CellCenter(1));
    for (QPushButton* b : dialog->findChildren<QPushButton*>())
      if (b->text() == "OK") b->click();
  });
  // The click blocks in the dialog's own loop until OK closes it, so the checks below see the
  // result.
  window->ColorButton()->click();
  EXPECT_TRUE(seen);
  // The code is inserted at cursor position 5. The literal is split after \x03 because in
  // "\x034,1" the 4 would be read as part of the hex escape.
  EXPECT_EQ(window->Input()->Utf8Text(), "ciao \x03" "4,1");
}

TEST_F(QueryWindowViewTest, CancellingTheChooserInsertsNothing) {
  TQueryWindowView* window = Open("anna");
  ASSERT_NE(window, nullptr);
  window->show();
  window->Input()->setText("ciao");
  // The selected text becomes the chooser's preview, as the preview check below shows.
  window->Input()->selectAll();
  QString preview;
  QTimer::singleShot(0, [&] {
    auto* dialog = qobject_cast<TColorChooserDialog*>(QApplication::activeModalWidget());
    if (!dialog) return;
    preview = QString::fromStdString(dialog->Chooser().PreviewText());
    dialog->reject();
  });
  window->ColorButton()->click();
  EXPECT_EQ(preview, "ciao");
  // Rejecting the chooser leaves the input text as it was.
  EXPECT_EQ(window->Input()->Utf8Text(), "ciao");
}
