#include "ui/windows/window_placement.h"

#include <QApplication>
#include <QGuiApplication>
#include <QList>
#include <QScreen>
#include <QWidget>
#include <algorithm>
#include <cmath>
#include <vector>

namespace {

QRect mainBar;
bool mainBarKnown = false;

constexpr int kConversationWidth = 720;
constexpr int kConversationHeight = 400;
constexpr int kCascadeStep = 30;
constexpr int kLaneShift = kCascadeStep / 2;
// The input line, the format buttons and the status bar at a window's foot.
constexpr int kInputStripHeight = 70;
// Room for the frame a window manager draws around each window.
constexpr int kFrameAllowance = 30;

// A rectangle moved and shrunk as needed to lie inside the area.
QRect Inside(QRect r, const QRect& area) {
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
  const int height = std::max(2 * bar.height(), 150);
  return Inside(QRect(bar.left(), bar.bottom() + 1 + kFrameAllowance, std::max(bar.width(), 200), height),
                AvailableScreenArea());
}

// The screen below the bar, with room for a frame's title bar at the top.
QRect RoomBelowBar() {
  const QRect area = AvailableScreenArea();
  const int top = std::max(area.top(), MainBarGeometry().bottom() + 1) + kFrameAllowance;
  return QRect(area.left(), top, area.width(), area.bottom() - top + 1);
}

namespace {

// The room conversation windows open in and their size there.
struct TConversationRoom {
  QRect room;
  int width;
  int height;
  int steps;  // along one diagonal
  int lanes;  // diagonals side by side
};

TConversationRoom ConversationRoom() {
  // Below the bar, with the frame's title bar inside the screen, and the
  // input line above the screen's bottom edge.
  QRect room = RoomBelowBar().adjusted(0, 0, 0, -kFrameAllowance);
  if (room.height() < 160) room = AvailableScreenArea();
  const int width = std::min(kConversationWidth, room.width());
  const int height = std::min(kConversationHeight, room.height());
  const int stepsAcross = std::max(1, (room.width() - width) / kCascadeStep + 1);
  const int stepsDown = std::max(1, (room.height() - height) / kCascadeStep + 1);
  const int steps = std::max(1, std::min({stepsAcross, stepsDown, 8}));
  // Each further diagonal starts half a step to the right, so that no two
  // positions of the cascade coincide.
  const int lanes = std::max(1, (room.width() - width - (steps - 1) * kCascadeStep) / kLaneShift + 1);
  return {room, width, height, steps, lanes};
}

// The part of a window its input line and status bar take: the bottom of
// a conversation or server window.
QRect InputStripOf(const QWidget* window) {
  if (!window) return {};
  const QRect frame = window->frameGeometry();
  return QRect(frame.left(), std::max(frame.top(), frame.bottom() - kInputStripHeight), frame.width(),
               std::min(frame.height(), kInputStripHeight + 1));
}

// The corners of the program's other windows on the screen.
std::vector<QPoint> TakenCorners(const QWidget* placed) {
  // Both the window's own corner and its frame's: a window manager may have
  // moved a window by its frame.
  std::vector<QPoint> corners;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (w != placed && w->isVisible() && !w->isMinimized() && w->isWindow() && w->windowType() != Qt::Popup && w->windowType() != Qt::ToolTip) {
      corners.push_back(w->geometry().topLeft());
      corners.push_back(w->frameGeometry().topLeft());
    }
  return corners;
}

int Overlap(const QRect& a, const QRect& b) {
  const QRect both = a.intersected(b);
  return both.isEmpty() ? 0 : both.width() * both.height();
}

}  // namespace

QRect ConversationWindowGeometry(int n) {
  const TConversationRoom r = ConversationRoom();
  const int k = n % r.steps;
  const int lane = (n / r.steps) % r.lanes;
  const int step = k * kCascadeStep;
  return Inside(QRect(r.room.left() + lane * kLaneShift + step, r.room.top() + step, r.width, r.height), r.room);
}

QRect FreePosition(const std::vector<QRect>& candidates, const std::vector<QPoint>& taken, const QRect& keepClear) {
  if (candidates.empty()) return {};
  auto free = [&](const QRect& r) {
    for (const QPoint& corner : taken)
      if ((corner - r.topLeft()).manhattanLength() < kCascadeStep) return false;
    return true;
  };
  const QRect* best = nullptr;
  int bestOverlap = 0;
  for (const QRect& r : candidates) {
    if (!free(r)) continue;
    const int overlap = keepClear.isEmpty() ? 0 : Overlap(r, keepClear);
    if (overlap == 0) return r;
    if (!best || overlap < bestOverlap) {
      best = &r;
      bestOverlap = overlap;
    }
  }
  return best ? *best : candidates.front();
}

int ConversationPositions() {
  const TConversationRoom r = ConversationRoom();
  return r.steps * r.lanes;
}

std::vector<QRect> ConversationCandidates() {
  const TConversationRoom r = ConversationRoom();
  std::vector<QRect> candidates;
  for (int n = 0; n < r.steps * r.lanes; ++n) candidates.push_back(ConversationWindowGeometry(n));
  // The same diagonals from the right edge of the screen, where a window
  // leaves more of one on the left uncovered.
  for (int k = 0; k < r.steps; ++k)
    candidates.push_back(Inside(QRect(r.room.right() + 1 - r.width - k * kCascadeStep,
                                      r.room.top() + k * kCascadeStep, r.width, r.height),
                                r.room));
  return candidates;
}

void PlaceConversationWindow(QWidget* window) {
  QWidget* active = QApplication::activeWindow();
  const QRect keepClear = active && active != window ? InputStripOf(active) : QRect();
  window->setGeometry(FreePosition(ConversationCandidates(), TakenCorners(window), keepClear));
}

void PlaceServerWindow(QWidget* window) {
  // Each connection's server window a step further on, never exactly over
  // another's.
  const QRect first = ServerWindowGeometry();
  std::vector<QRect> candidates;
  for (int k = 0; k < 8; ++k)
    candidates.push_back(Inside(first.translated(k * kCascadeStep, k * kCascadeStep), AvailableScreenArea()));
  window->setGeometry(FreePosition(candidates, TakenCorners(window), QRect()));
}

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
    window->setGeometry(room.left() + column * cellWidth, room.top() + row * cellHeight + kFrameAllowance / 2,
                        cellWidth - 4, std::max(120, cellHeight - kFrameAllowance));
  }
}

void ShowTopLevel(QWidget* window, bool minimized, bool activate) {
  window->setAttribute(Qt::WA_ShowWithoutActivating, !activate);
  if (minimized) window->showMinimized();
  else window->show();
  if (activate && !minimized) {
    // show() leaves a window on the taskbar; brought up means un-minimised.
    if (window->isMinimized()) window->setWindowState(window->windowState() & ~Qt::WindowMinimized);
    window->raise();
    window->activateWindow();
  }
}
