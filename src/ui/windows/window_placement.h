#pragma once
// Where the program's top-level windows open: the main bar at the top-left
// corner of the screen, each server window below it, as wide as the bar and
// twice as tall, and conversation windows below the bar's bottom edge, each
// a little further on, always whole on the screen. A new window takes the
// first position no other window has, and where it can, one that leaves the
// input line of the window the user types in uncovered.
#include <QPoint>
#include <QRect>
#include <vector>

class QWidget;

// The main bar tells where it is; before it exists (tests) the bar is taken
// to be an empty strip at the top of the screen.
void SetMainBarGeometry(const QRect& frame);
QRect MainBarGeometry();

// The part of the screen that windows may cover (without panels and docks).
QRect AvailableScreenArea();

QRect ServerWindowGeometry();
// The n-th position of the cascade (from 0): diagonals of eight steps, each
// further diagonal starting half a step to the right of the one before.
QRect ConversationWindowGeometry(int n);
// How many different positions the cascade has on this screen.
int ConversationPositions();
// The positions a new conversation window may take, in order of preference.
std::vector<QRect> ConversationCandidates();
// The first candidate whose corner no window in `taken` has and that does
// not overlap `keepClear`; else the free one that overlaps it least; else
// the first.
QRect FreePosition(const std::vector<QRect>& candidates, const std::vector<QPoint>& taken, const QRect& keepClear);
// Moves and sizes a new conversation window, or a new server window.
void PlaceConversationWindow(QWidget* window);
void PlaceServerWindow(QWidget* window);

// Shows a top-level window, minimised when asked. Only a window the user
// asked for is raised and takes the keyboard.
void ShowTopLevel(QWidget* window, bool minimized, bool activate);

// "Sovrapposte" and "Affiancate": the given windows cascaded from the bar's
// bottom edge, or tiled side by side (vertically) or one above the other.
void CascadeWindows(const QList<QWidget*>& windows);
void TileWindows(const QList<QWidget*>& windows, bool vertically);
