// The main bar, driven offscreen.
#include <gtest/gtest.h>

#include <QAction>
#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QToolButton>

#include "irc/main_form.h"
#include "ui/main_window_view.h"
#include "ui/window_placement.h"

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
  TMainForm form;
  int exits = 0;
  form.OnExit = [&] { ++exits; };
  TMainWindowView bar(form);
  bar.show();
  bar.close();
  EXPECT_EQ(exits, 1);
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
