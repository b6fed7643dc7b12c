/*
 * Computes window rectangles from the main bar and the primary screen's available area, which
 * falls back to 1024x768 without a screen. Until SetMainBarGeometry is called, the bar is taken as
 * zero-high and at most 800 wide at the area's top-left. The server window sits under the bar.
 * Conversation windows cascade in up to eight steps below it, and tiling lays windows out in a
 * near-square grid there.
 */
#include "ui/window_placement.h"

#include <QGuiApplication>
#include <QList>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>

namespace {

// Set only by SetMainBarGeometry; until then MainBarGeometry uses its fallback.
QRect mainBar;
bool mainBarKnown = false;

constexpr int kConversationWidth = 720;
constexpr int kConversationHeight = 400;
constexpr int kCascadeStep = 30;
// Room for the frame a window manager draws around each window.
constexpr int kFrameAllowance = 30;

// A rectangle moved and shrunk as needed to lie inside the area.
QRect Inside(QRect r, const QRect& area) {
  // Shrinks before moving, so a rectangle bigger than the area ends up as the area. For example,
  // (900,0,300,200) in (0,0,1024,768) has right edge 1199, so it moves left to x 724.
  r.setWidth(std::min(r.width(), area.width()));
  r.setHeight(std::min(r.height(), area.height()));
  if (r.right() > area.right()) r.moveRight(area.right());
  if (r.bottom() > area.bottom()) r.moveBottom(area.bottom());
  if (r.left() < area.left()) r.moveLeft(area.left());
  if (r.top() < area.top()) r.moveTop(area.top());
  return r;
}

}  // namespace

void SetMainBarGeometry(const QRect& frame) {
  mainBar = frame;
  mainBarKnown = true;
}

QRect AvailableScreenArea() {
  if (QScreen* screen = QGuiApplication::primaryScreen()) return screen->availableGeometry();
  return QRect(0, 0, 1024, 768);
}

QRect MainBarGeometry() {
  if (mainBarKnown) return mainBar;
  const QRect area = AvailableScreenArea();
  return QRect(area.left(), area.top(), std::min(area.width(), 800), 0);
}

QRect ServerWindowGeometry() {
  const QRect bar = MainBarGeometry();
  // Twice the bar's height but at least 150 high, at least 200 wide, and one frame allowance below
  // the bar.
  const int height = std::max(2 * bar.height(), 150);
  return Inside(QRect(bar.left(), bar.bottom() + 1 + kFrameAllowance, std::max(bar.width(), 200), height),
                AvailableScreenArea());
}

// The screen below the bar, with room for a frame's title bar at the top.
QRect RoomBelowBar() {
  const QRect area = AvailableScreenArea();
  // The later of the screen's top and the line under the bar, plus room for a title bar.
  const int top = std::max(area.top(), MainBarGeometry().bottom() + 1) + kFrameAllowance;
  return QRect(area.left(), top, area.width(), area.bottom() - top + 1);
}

QRect ConversationWindowGeometry(int n) {
  // Below the bar, with the frame's title bar inside the screen, and the
  // input line above the screen's bottom edge.
  QRect room = RoomBelowBar().adjusted(0, 0, 0, -kFrameAllowance);
  // With under 160 pixels left below the bar, the whole area is used instead.
  if (room.height() < 160) room = AvailableScreenArea();
  const int width = std::min(kConversationWidth, room.width());
  const int height = std::min(kConversationHeight, room.height());
  // For a 1920x1000 room with a 720x400 window: 1200/30+1 gives 41 steps across and 600/30+1 gives
  // 21 down. The step count is min(41, 21, 8) = 8, so window 10 is offset 2*30 = 60.
  const int stepsAcross = std::max(1, (room.width() - width) / kCascadeStep + 1);
  const int stepsDown = std::max(1, (room.height() - height) / kCascadeStep + 1);
  const int steps = std::max(1, std::min({stepsAcross, stepsDown, 8}));
  const int step = (n % steps) * kCascadeStep;
  return Inside(QRect(room.left() + step, room.top() + step, width, height), room);
}

void PlaceConversationWindow(QWidget* window) {
  // The counter persists across calls, so each new window lands one step further, wrapping after
  // the step count.
  static int opened = 0;
  window->setGeometry(ConversationWindowGeometry(opened++));
}

// Cascading restarts from step 0, in list order.
void CascadeWindows(const QList<QWidget*>& windows) {
  int n = 0;
  for (QWidget* window : windows) {
    if (window->isMinimized()) window->showNormal();
    window->setGeometry(ConversationWindowGeometry(n++));
    window->raise();
  }
}

void TileWindows(const QList<QWidget*>& windows, bool vertically) {
  if (windows.isEmpty()) return;
  QRect room = RoomBelowBar();
  room.setHeight(std::max(160, room.height()));
  const int count = static_cast<int>(windows.size());
  // A grid close to square; "vertically" puts the windows side by side.
  const int majors = static_cast<int>(std::ceil(std::sqrt(static_cast<double>(count))));
  const int minors = (count + majors - 1) / majors;
  const int columns = vertically ? majors : minors;
  const int rows = vertically ? minors : majors;
  const int cellWidth = room.width() / columns;
  const int cellHeight = room.height() / rows;
  for (int i = 0; i < count; ++i) {
    const int column = vertically ? i % columns : i / rows;
    const int row = vertically ? i / columns : i % rows;
    QWidget* window = windows[i];
    if (window->isMinimized()) window->showNormal();
    // Leaves a 4-pixel gap between columns. The height is at least 120 even where that overlaps
    // the next row.
    window->setGeometry(room.left() + column * cellWidth, room.top() + row * cellHeight + kFrameAllowance / 2,
                        cellWidth - 4, std::max(120, cellHeight - kFrameAllowance));
  }
}

void ShowTopLevel(QWidget* window, bool minimized, bool activate) {
  // Set either way, so a window shown before with the other choice is not left with the old
  // attribute.
  window->setAttribute(Qt::WA_ShowWithoutActivating, !activate);
  if (minimized) window->showMinimized();
  else window->show();
  if (activate && !minimized) {
    window->raise();
    window->activateWindow();
  }
}
