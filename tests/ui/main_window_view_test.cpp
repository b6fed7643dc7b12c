// The main bar, driven offscreen.
#include <gtest/gtest.h>

#include <set>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "irc/windows/main_form.h"
#include "support/recording_desktop.h"
#include "ui/windows/main_window_view.h"
#include "ui/windows/window_placement.h"

TEST(MainWindowView, WithoutAConnectionOnlyTheConnectionCommandsAreOffered) {
  TMainForm form;
  TMainWindowView bar(form);
  bar.RefreshEnabling();
  for (const char* name : {"SB__Comandi", "SB__Canale", "SB__Chiama", "SB__Preferiti"})
    EXPECT_FALSE(bar.Button(name)->isEnabled()) << name;
  for (const char* name : {"SB__Server", "SB__Impostazioni", "SB__Avanzato", "SB__Amici", "SB__Aiuti"})
    EXPECT_TRUE(bar.Button(name)->isEnabled()) << name;
  EXPECT_TRUE(bar.Action(TMainItem::FileNewConnection)->isEnabled());
  EXPECT_FALSE(bar.Action(TMainItem::FileDisconnect)->isEnabled());
  EXPECT_FALSE(bar.Action(TMainItem::CmdJoin)->isEnabled());
  EXPECT_FALSE(bar.Action(TMainItem::FileDisconnectAll)->isVisible());
  EXPECT_EQ(bar.Action(TMainItem::FileNewConnection)->shortcut(), QKeySequence(QStringLiteral("Ctrl+N")));
}

TEST(MainWindowView, TheBarSitsAtTheTopLeftAndWindowsOpenBelowIt) {
  TMainForm form;
  TMainWindowView bar(form);
  bar.show();
  const QRect area = AvailableScreenArea();
  EXPECT_EQ(bar.frameGeometry().topLeft(), area.topLeft());
  const QRect server = ServerWindowGeometry();
  EXPECT_GT(server.top(), bar.frameGeometry().bottom());
  EXPECT_EQ(server.left(), bar.frameGeometry().left());
  for (int n = 0; n < 12; ++n) {
    const QRect conversation = ConversationWindowGeometry(n);
    EXPECT_GT(conversation.top(), bar.frameGeometry().bottom()) << n;
    EXPECT_TRUE(area.contains(conversation)) << n;  // the input line stays on the screen
  }
}

TEST(MainWindowView, ClosingTheBarEndsTheProgramThroughTheBehaviour) {
  TRecordingDesktop desktop;
  TMainForm form(desktop);
  TMainWindowView bar(form);
  bar.show();
  bar.close();
  EXPECT_EQ(desktop.calls, std::vector<std::string>{"Exit"});
}

// CASCADE and TILE arrange the program's top-level windows on the screen.
TEST(MainWindowView, TilingPutsTheWindowsSideBySideBelowTheBarAndCascadingStaggersThem) {
  TMainForm form;
  TMainWindowView bar(form);
  bar.show();
  std::vector<std::unique_ptr<QWidget>> owned;
  QList<QWidget*> windows;
  for (int i = 0; i < 3; ++i) {
    owned.push_back(std::make_unique<QWidget>());
    owned.back()->show();
    windows.append(owned.back().get());
  }
  const QRect area = AvailableScreenArea();
  for (bool vertically : {true, false}) {
    SCOPED_TRACE(vertically ? "vertically" : "horizontally");
    TileWindows(windows, vertically);
    for (int i = 0; i < 3; ++i) {
      const QRect r = windows[i]->geometry();
      EXPECT_TRUE(area.contains(r)) << i;
      EXPECT_GT(r.top(), bar.frameGeometry().bottom()) << i;
      for (int j = i + 1; j < 3; ++j) EXPECT_FALSE(r.intersects(windows[j]->geometry())) << i << " " << j;
    }
  }
  CascadeWindows(windows);
  for (int i = 1; i < 3; ++i) {
    EXPECT_GT(windows[i]->geometry().left(), windows[i - 1]->geometry().left());
    EXPECT_GT(windows[i]->geometry().top(), windows[i - 1]->geometry().top());
  }
}

// New windows never land exactly on one another: the cascade's positions
// are all different as far as the screen allows (on a usual screen the 4th,
// 12th and 20th window used to share one), a
// position some window has is skipped, and one that leaves the active
// window's input line uncovered is preferred.
TEST(WindowPlacement, NewWindowsTakeAFreePlaceThatLeavesTheInputLineUncovered) {
  std::set<std::pair<int, int>> corners;
  ASSERT_GE(ConversationPositions(), 6);
  for (int n = 0; n < ConversationPositions(); ++n) {
    const QRect r = ConversationWindowGeometry(n);
    EXPECT_TRUE(corners.insert({r.left(), r.top()}).second) << "window " << n;
  }

  // A place within a step of a window's corner counts as taken (a window
  // manager may have moved the window by its frame).
  const std::vector<QRect> row = {QRect(0, 0, 400, 300), QRect(15, 0, 400, 300), QRect(30, 30, 400, 300),
                                  QRect(60, 60, 400, 300)};
  EXPECT_EQ(FreePosition(row, {QPoint(0, 0), QPoint(28, 31)}, QRect()), row[3]);

  // The active window's foot: a place that does not cover it wins, even
  // when it comes later in the order; failing that, the one covering least.
  const QRect activeWindow(0, 0, 400, 300);
  const QRect foot(0, 230, 400, 71);
  const std::vector<QRect> places = {QRect(30, 30, 400, 300), QRect(60, 60, 400, 300), QRect(500, 0, 400, 300)};
  EXPECT_EQ(FreePosition(places, {activeWindow.topLeft()}, foot), places[2]);
  const std::vector<QRect> overlapping = {QRect(30, 30, 400, 300), QRect(300, 30, 400, 300)};
  EXPECT_EQ(FreePosition(overlapping, {activeWindow.topLeft()}, foot), overlapping[1]);

  // With every place taken the first one is used rather than none.
  const std::vector<QRect> candidates = ConversationCandidates();
  std::vector<QPoint> all;
  for (const QRect& r : candidates) all.push_back(r.topLeft());
  EXPECT_EQ(FreePosition(candidates, all, QRect()), candidates.front());
}

TEST(WindowPlacement, ASecondServerWindowDoesNotCoverTheFirst) {
  QWidget first, second;
  PlaceServerWindow(&first);
  first.show();
  PlaceServerWindow(&second);
  EXPECT_EQ(first.geometry(), ServerWindowGeometry());
  EXPECT_NE(second.geometry().topLeft(), first.geometry().topLeft());
}
