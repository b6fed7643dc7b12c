// The channel window's Qt side, driven offscreen: the painted nick list and
// its popup, the operator tools panel and the status bar.
#include <QApplication>
#include <QCheckBox>
#include <QClipboard>
#include <QLineEdit>
#include <QImage>
#include <QContextMenuEvent>
#include <QElapsedTimer>
#include <QLabel>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

#include "config/global_data.h"
#include "irc/state/target_list.h"
#include "support/link_fixture.h"
#include "support/recording_desktop.h"
#include "support/view/mouse_click.h"
#include "ui/windows/channel_window_view.h"
#include "ui/windows/formatted_label.h"
#include "ui/windows/irc_edit.h"
#include "ui/windows/irc_view_widget.h"
#include "ui/windows/nick_list_widget.h"
#include "ui/windows/op_tools_panel.h"
#include "ui/windows/qt_window_factory.h"
#include "ui/windows/repaint_pacer.h"
#include "ui/windows/search_bar.h"

class ChannelWindowViewTest : public LinkFixture {
 protected:
  // "#c" with the user and anna, bob (voiced) and carla; the window laid out
  // at a usual size.
  TChannelWindowView* Room(bool op) {
    TChannelForm* w = JoinChannel("#c", op);
    Recv(":anna!a@anna.example JOIN :#c");
    Recv(":bob!b@bob.example JOIN :#c");
    Recv(":carla!c@carla.example JOIN :#c");
    Recv(":127.0.0.1 MODE #c +v bob");
    EXPECT_TRUE(link.Targets().IsUserVoicedIn("#c", "bob"));
    channel = w;
    TChannelWindowView* window = nullptr;
    for (QWidget* top : QApplication::topLevelWidgets())
      if (auto* v = qobject_cast<TChannelWindowView*>(top); v && v->isVisible() && v->windowTitle() == "#c - ")
        window = v;
    if (window) {
      window->resize(640, 400);
      QApplication::processEvents();
    }
    return window;
  }

  static void Press(TNickListWidget* list, int row, Qt::MouseButton button) {
    const QPoint at = list->RowRect(row).center();
    QMouseEvent press(QEvent::MouseButtonPress, at, list->viewport()->mapToGlobal(at), button, button,
                      Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &press);
    QMouseEvent release(QEvent::MouseButtonRelease, at, list->viewport()->mapToGlobal(at), button, Qt::NoButton,
                        Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &release);
  }

  // The panels as shown: they are set on the event loop's next turn.
  // The status bar follows the channel at the pacer's pace (the window is
  // not the active one here).
  static void WaitFrame() {
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < TRepaintPacer::kBackgroundMs + 2 * TRepaintPacer::kFrameMs)
      QApplication::processEvents(QEventLoop::AllEvents, 5);
  }

  static QString Panel(TChannelWindowView* window, int i) {
    WaitFrame();
    auto* label = window->findChild<QLabel*>(QStringLiteral("StatusPanel%1").arg(i));
    return label ? label->text() : QString("(none)");
  }

  TQtWindowFactory factory;
  TRecordingDesktop desktop{factory};
  TInstalledDesktop installed{desktop};
  TChannelForm* channel = nullptr;
};

TEST_F(ChannelWindowViewTest, ARightClickOnTheSelectedNickOffersOppaWhichOpsThem) {
  TChannelWindowView* window = Room(true);
  ASSERT_NE(window, nullptr);
  TNickListWidget* list = window->NickList();
  const int anna = channel->UserList().IndexOf("anna");
  ASSERT_FALSE(list->RowRect(anna).isEmpty());

  Press(list, anna, Qt::LeftButton);
  Press(list, anna + 1, Qt::MiddleButton);  // the middle button keeps the selection
  ASSERT_EQ(channel->UserList().SelCount(), 1);
  ASSERT_EQ(channel->UserList().SelectedItem(0)->Nick, "anna");

  const QPoint at = list->RowRect(anna).center();
  QContextMenuEvent popup(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
  QApplication::sendEvent(list->viewport(), &popup);
  QMenu* menu = nullptr;
  for (QMenu* m : window->findChildren<QMenu*>())
    if (m->isVisible()) menu = m;
  ASSERT_NE(menu, nullptr);
  auto* oppa = menu->findChild<QAction*>("USER_Op");
  ASSERT_NE(oppa, nullptr);
  EXPECT_EQ(oppa->text(), "Oppa");
  EXPECT_TRUE(oppa->isEnabled());
  EXPECT_TRUE(menu->findChild<QAction*>("USER_Query")->font().bold());
  EXPECT_EQ(menu->findChild<QAction*>("DCC_InitiateWBoard"), nullptr);  // hidden items are left out
  oppa->trigger();
  menu->close();
  EXPECT_TRUE(Sent("MODE #c +o anna"));
}

// Nothing selected, or another nick: the right button selects the nick under
// the mouse before the popup opens, so the popup is not all greyed out and
// acts on that nick.
TEST_F(ChannelWindowViewTest, ARightClickSelectsTheNickUnderTheMouseForThePopup) {
  TChannelWindowView* window = Room(true);
  ASSERT_NE(window, nullptr);
  TNickListWidget* list = window->NickList();
  const int anna = channel->UserList().IndexOf("anna");
  ASSERT_EQ(channel->UserList().SelCount(), 0);
  for (const int other : {-1, anna + 1}) {
    SCOPED_TRACE(other);
    if (other >= 0) Press(list, other, Qt::LeftButton);
    Press(list, anna, Qt::RightButton);
    ASSERT_EQ(channel->UserList().SelCount(), 1);
    EXPECT_EQ(channel->UserList().SelectedItem(0)->Nick, "anna");
    EXPECT_EQ(channel->UserList().FocusedIndex(), anna);

    const QPoint at = list->RowRect(anna).center();
    QContextMenuEvent popup(QContextMenuEvent::Mouse, at, list->viewport()->mapToGlobal(at));
    QApplication::sendEvent(list->viewport(), &popup);
    QMenu* menu = nullptr;
    for (QMenu* m : window->findChildren<QMenu*>())
      if (m->isVisible()) menu = m;
    ASSERT_NE(menu, nullptr);
    for (const char* item : {"USER_Op", "USER_Query"}) {
      auto* action = menu->findChild<QAction*>(item);
      ASSERT_NE(action, nullptr) << item;
      EXPECT_TRUE(action->isEnabled()) << item;
    }
    const std::size_t mark = SentMark();
    menu->findChild<QAction*>("USER_Op")->trigger();
    menu->close();
    EXPECT_EQ(SentSince(mark), std::vector<std::string>{"MODE #c +o anna"});
  }
}

TEST_F(ChannelWindowViewTest, TypingALetterInTheListSelectsTheNextNickWithIt) {
  TChannelWindowView* window = Room(false);
  ASSERT_NE(window, nullptr);
  QKeyEvent c(QEvent::KeyPress, Qt::Key_C, Qt::NoModifier, QStringLiteral("c"));
  QApplication::sendEvent(window->NickList(), &c);
  ASSERT_EQ(channel->UserList().SelCount(), 1);
  EXPECT_EQ(channel->UserList().SelectedItem(0)->Nick, "carla");
}

TEST_F(ChannelWindowViewTest, OperatorToolsAppearWithOpAndTheirButtonsAct) {
  GlobalData().Write(settings::OPToolsNoShow, false);
  TChannelWindowView* window = Room(false);
  ASSERT_NE(window, nullptr);
  TOpToolsPanel* tools = window->OpTools();
  ASSERT_NE(tools, nullptr);
  EXPECT_FALSE(tools->isVisible());

  Recv(":127.0.0.1 MODE #c +o me");
  QApplication::processEvents();
  ASSERT_TRUE(tools->isVisible());
  EXPECT_GT(tools->geometry().top(), window->NickList()->geometry().top());  // under the list

  channel->UserList().MousePress(channel->UserList().IndexOf("carla"), true);
  auto* kick = tools->findChild<QPushButton*>("CHN_Kick");
  ASSERT_NE(kick, nullptr);
  EXPECT_EQ(kick->text(), "Kick");
  kick->click();
  EXPECT_TRUE(Sent("KICK #c carla :Pedata veloce!"));

  QMouseEvent twice(QEvent::MouseButtonDblClick, QPointF(5, 5), QPointF(5, 5), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(tools->CaptionBar(), &twice);
  QApplication::processEvents();
  EXPECT_LT(tools->geometry().top(), window->NickList()->geometry().top());  // moved on top

  tools->CloseButton()->click();
  EXPECT_FALSE(tools->isVisible());
  EXPECT_TRUE(channel->OpToolsManual());
}

TEST_F(ChannelWindowViewTest, TheStatusBarShowsModesMembersOpsAndTheHint) {
  TChannelWindowView* window = Room(true);
  ASSERT_NE(window, nullptr);
  Recv(":127.0.0.1 MODE #c -v bob");
  Recv(":bob!b@bob.example PART #c");
  Recv(":127.0.0.1 MODE #c +nt");
  EXPECT_EQ(Panel(window, 0), "Stato canale: nt");
  EXPECT_EQ(Panel(window, 1), "me : o");
  EXPECT_EQ(Panel(window, 2), "Persone: 3");
  EXPECT_EQ(Panel(window, 3), "Ops: 1");

  channel->ShowHint("\x02" "grassetto\x0F normale");
  WaitFrame();
  auto* hint = window->findChild<TFormattedLabel*>("StatusPanel4");
  ASSERT_NE(hint, nullptr);
  EXPECT_EQ(hint->Text(), "\x02" "grassetto\x0F normale");
  // The hint is painted by the label itself: dark text on the bar's background.
  const QImage painted = hint->grab().toImage();
  int dark = 0;
  for (int y = 0; y < painted.height(); ++y)
    for (int x = 0; x < painted.width(); ++x) dark += qGray(painted.pixel(x, y)) < 80;
  EXPECT_GT(dark, 20);
}

// Tab in the input line completes a member's nick, the one who spoke last
// first, and keeps the focus in the line; Shift+Tab goes back.
TEST_F(ChannelWindowViewTest, TabCompletesNicksOfTheChannel) {
  TChannelWindowView* window = Room(true);
  ASSERT_NE(window, nullptr);
  Recv(":annalisa!l@h JOIN :#c");
  Recv(":annalisa!l@h PRIVMSG #c :ci sono anch'io");
  TIRCEdit* input = window->Input();
  input->setFocus();
  auto tab = [&](bool back) {
    QKeyEvent press(QEvent::KeyPress, back ? Qt::Key_Backtab : Qt::Key_Tab,
                    back ? Qt::ShiftModifier : Qt::NoModifier);
    QApplication::sendEvent(input, &press);
  };
  input->setText("ANN");
  tab(false);
  EXPECT_EQ(input->text(), "annalisa: ");  // she spoke; anna did not
  EXPECT_EQ(input->cursorPosition(), input->text().size());
  tab(false);
  EXPECT_EQ(input->text(), "anna: ");
  tab(true);
  EXPECT_EQ(input->text(), "annalisa: ");
  input->setText("ciao b");
  input->end(false);
  tab(false);
  EXPECT_EQ(input->text(), "ciao bob ");
  input->setText("vieni su #");
  tab(false);
  EXPECT_EQ(input->text(), "vieni su #c ");
  input->setText("/top");
  tab(false);
  EXPECT_EQ(input->text(), "/topic ");
  // Nothing to complete: the line keeps the focus and its text.
  input->setText("zzz");
  tab(false);
  EXPECT_EQ(input->text(), "zzz");
}

namespace {

// Where a piece of text is drawn in a conversation view: the middle of the
// run that holds it, in the viewport's pixels.
std::optional<QPoint> DrawnAt(TIRCViewWidget* widget, const std::string& text) {
  for (const TPaintedLine& line : widget->View().Layout().lines)
    for (const TTextRun& run : line.runs)
      if (auto at = run.text.find(text); at != std::string::npos)
        return QPoint(static_cast<int>(run.x + run.width * (at + text.size() / 2.0) / run.text.size()),
                      run.y + 8);
  return std::nullopt;
}

// The mouse comes over the point, then clicks there.
void ClickOnPane(TIRCViewWidget* widget, QPoint at) {
  QWidget* pane = widget->viewport();
  QMouseEvent move(QEvent::MouseMove, at, pane->mapToGlobal(at), Qt::NoButton, Qt::NoButton, Qt::NoModifier);
  QApplication::sendEvent(pane, &move);
  Click(pane, at);
}

}  // namespace

// Addresses open through the desktop, channels are joined on the link, a
// channel the user is on comes up without a second JOIN, and a click
// beside a link only clicks.
TEST_F(ChannelWindowViewTest, ClickedLinksOpenAddressesAndJoinChannels) {
  TChannelWindowView* window = Room(true);
  ASSERT_NE(window, nullptr);
  Recv(":anna!a@anna.example PRIVMSG #c :leggi https://example.org/notizie, poi #altro o #c");
  TIRCViewWidget* view = window->ConversationView();
  RecordedUIServices().opened.clear();

  auto at = DrawnAt(view, "example.org");
  ASSERT_TRUE(at);
  EXPECT_EQ(view->viewport()->cursor().shape(), Qt::IBeamCursor);
  ClickOnPane(view, *at);
  EXPECT_EQ(RecordedUIServices().opened, std::vector<std::string>{"https://example.org/notizie"});
  EXPECT_EQ(QApplication::clipboard()->text(), QString());

  const std::size_t mark = SentMark();
  at = DrawnAt(view, "altro");
  ASSERT_TRUE(at);
  ClickOnPane(view, *at);
  EXPECT_TRUE(SentAfter(mark, "JOIN #altro"));

  const std::size_t later = SentMark();
  for (const char* text : {"#c", "poi", "leggi"}) {
    at = DrawnAt(view, text);
    ASSERT_TRUE(at) << text;
    ClickOnPane(view, *at);
  }
  EXPECT_EQ(SentSince(later), std::vector<std::string>{});
  EXPECT_EQ(RecordedUIServices().opened.size(), 1u);
}

// Ctrl+F from the input line opens the search bar; typing finds and marks,
// Enter goes on to older lines and round the end, Esc closes it and gives
// the keyboard back to the input line.
TEST_F(ChannelWindowViewTest, CtrlFSearchesTheConversation) {
  TChannelWindowView* window = Room(true);
  ASSERT_NE(window, nullptr);
  Recv(":anna!a@anna.example PRIVMSG #c :la prima pizza");
  Recv(":bob!b@bob.example PRIVMSG #c :una Pizza margherita");
  Recv(":carla!c@carla.example PRIVMSG #c :buonanotte");
  TIRCViewWidget* view = window->ConversationView();
  TIRCEdit* input = window->Input();
  input->setFocus();
  QKeyEvent ctrlF(QEvent::KeyPress, Qt::Key_F, Qt::ControlModifier);
  QApplication::sendEvent(input, &ctrlF);
  TSearchBar* bar = view->SearchBar();
  ASSERT_TRUE(bar->isVisible());
  EXPECT_TRUE(bar->Field()->hasFocus() || QApplication::focusWidget() == bar->Field());

  auto type = [&](const QString& text) {
    bar->Field()->setText(text);
    emit bar->Field()->textEdited(text);
  };
  auto key = [&](int k, Qt::KeyboardModifiers modifiers = Qt::NoModifier) {
    QKeyEvent press(QEvent::KeyPress, k, modifiers);
    QApplication::sendEvent(bar->Field(), &press);
  };
  auto foundText = [&] {
    const int line = view->View().FoundLine();
    if (line < 0) return std::string();
    auto [from, to] = view->View().FoundRange();
    return view->View().Line(line).PlainText().substr(from, to - from);
  };
  type("pizza");
  EXPECT_EQ(foundText(), "Pizza");
  EXPECT_EQ(bar->Outcome(), "");
  key(Qt::Key_Return);
  EXPECT_EQ(foundText(), "pizza");
  key(Qt::Key_Return);
  EXPECT_EQ(foundText(), "Pizza");
  EXPECT_EQ(bar->Outcome(), "Ricominciato dalla fine");
  key(Qt::Key_Return, Qt::ShiftModifier);
  EXPECT_EQ(foundText(), "pizza");
  EXPECT_EQ(bar->Outcome(), "Ricominciato dall'inizio");
  bar->MatchCase()->setChecked(true);
  EXPECT_EQ(foundText(), "pizza");
  type("PIZZA");
  EXPECT_EQ(foundText(), "");
  EXPECT_EQ(bar->Outcome(), "Non trovato");

  bool marked = false;
  type("margherita");
  for (const TPaintedLine& line : view->View().Layout().lines)
    for (const TTextRun& run : line.runs) marked = marked || (run.found && run.text == "margherita");
  EXPECT_TRUE(marked);
  key(Qt::Key_Escape);
  EXPECT_FALSE(bar->isVisible());
  EXPECT_EQ(view->View().FoundLine(), -1);
  EXPECT_TRUE(window->isVisible()) << "Esc in the bar closes the bar, not the window";
  EXPECT_EQ(QApplication::focusWidget(), input);
}
