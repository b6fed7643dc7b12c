// The server window driven offscreen: it only minimises, its keys, and the
// popups of its view and of its notify list.
#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QMenu>

#include "irc/windows/server_form.h"
#include "support/link_fixture.h"
#include "ui/windows/irc_edit.h"
#include "ui/windows/irc_view_widget.h"
#include "ui/windows/nick_list_widget.h"
#include "ui/windows/server_window_view.h"
#include "ui/windows/window_placement.h"

// Each test gets a shown server window built on the fixture's link. TearDown destroys the window
// before the fixture's own teardown, so the view goes before the link it was built on.
class ServerWindowViewTest : public LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    window = std::make_unique<TServerWindowView>(link);
    window->show();
  }
  void TearDown() override {
    window.reset();
    LinkFixture::TearDown();
  }
  std::unique_ptr<TServerWindowView> window;
};

TEST_F(ServerWindowViewTest, ClosingOnlyMinimisesAndTheLinkStays) {
  EXPECT_EQ(window->geometry(), ServerWindowGeometry());
  QCloseEvent close;
  QApplication::sendEvent(window.get(), &close);
  // The close event is refused. The window minimises instead of hiding, the link stays connected,
  // and the model records the minimised state too.
  EXPECT_FALSE(close.isAccepted());
  EXPECT_TRUE(window->isMinimized());
  EXPECT_FALSE(window->isHidden());
  EXPECT_TRUE(link.Connected());
  EXPECT_TRUE(link.ServerWindow().IsMinimized());
}

TEST_F(ServerWindowViewTest, KeysFromAnywhereInTheWindow) {
  TIRCView& view = link.ServerWindow().View();
  // Sixty lines leave the view room to scroll back. Position grows as the view moves up from the
  // bottom, by 5 for each page here.
  for (int i = 0; i < 60; ++i) link.ServerWindow().AddLine(0, "riga " + std::to_string(i));
  const int bottom = view.Position();
  QKeyEvent pageUp(QEvent::KeyPress, Qt::Key_PageUp, Qt::NoModifier);
  QApplication::sendEvent(window->Input(), &pageUp);
  EXPECT_EQ(view.Position(), bottom + 5);
  // The friends list passes page keys to the view just as the input does: the second PageUp makes
  // 10, and PageDown brings it back to 5.
  QApplication::sendEvent(window->FriendsList(), &pageUp);
  EXPECT_EQ(view.Position(), bottom + 10);
  QKeyEvent pageDown(QEvent::KeyPress, Qt::Key_PageDown, Qt::NoModifier);
  QApplication::sendEvent(window->Input(), &pageDown);
  EXPECT_EQ(view.Position(), bottom + 5);
  QKeyEvent escape(QEvent::KeyPress, Qt::Key_Escape, Qt::NoModifier);
  // Escape from the input minimises the window, as closing it does.
  QApplication::sendEvent(window->Input(), &escape);
  EXPECT_TRUE(window->isMinimized());
}

TEST_F(ServerWindowViewTest, TheFriendsPopupOpensAQueryWithTheClickedFriend) {
  link.ServerWindow().AddNotifyUser("anna", "a@h");
  link.ServerWindow().AddNotifyUser("bob", "b@h");
  window->resize(700, 400);
  TNickListWidget* list = window->FriendsList();
  // Row 1 is bob, the second notify user added; a press on it selects him alone.
  const QPoint onBob = list->RowRect(1).center();
  QMouseEvent press(QEvent::MouseButtonPress, onBob, list->viewport()->mapToGlobal(onBob), Qt::LeftButton,
                    Qt::LeftButton, Qt::NoModifier);
  QApplication::sendEvent(list->viewport(), &press);
  EXPECT_EQ(window->SelectedFriends(), (std::vector<std::string>{"bob"}));
  std::unique_ptr<QMenu> popup(window->MakeFriendsPopup());
  QAction* query = popup->findChild<QAction*>("NotifyQuery");
  ASSERT_NE(query, nullptr);
  EXPECT_EQ(query->text(), "Personale (query)");
  query->trigger();
  // The query opens only for the selected friend.
  EXPECT_EQ(Window("anna"), nullptr);
  EXPECT_NE(Window("bob"), nullptr);
}

TEST_F(ServerWindowViewTest, TheViewPopupSetsAndUnsetsAway) {
  std::unique_ptr<QMenu> popup(window->MakeServerPopup());
  popup->findChild<QAction*>("SetAway")->trigger();
  EXPECT_TRUE(Sent("AWAY :Away!"));
  // Setting away sends the default "Away!" text. The mark keeps that line out, so unsetting must
  // send exactly a bare AWAY.
  const std::size_t mark = SentMark();
  popup->findChild<QAction*>("UnsetAway")->trigger();
  EXPECT_EQ(SentSince(mark), std::vector<std::string>{"AWAY"});
  EXPECT_EQ(popup->findChild<QAction*>("Settings")->text(), "Impostazioni...");
}
