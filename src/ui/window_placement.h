#pragma once
// Where the program's top-level windows open: the main bar at the top-left
// corner of the screen, each server window below it, as wide as the bar and
// twice as tall, and conversation windows below the bar's bottom edge, each
// a little further on, always whole on the screen.
#include <QRect>

class QWidget;

// The main bar tells where it is; before it exists (tests) the bar is taken
// to be an empty strip at the top of the screen.
void SetMainBarGeometry(const QRect& frame);
QRect MainBarGeometry();

// The part of the screen that windows may cover (without panels and docks).
QRect AvailableScreenArea();

QRect ServerWindowGeometry();
// The n-th conversation window opened (from 0).
QRect ConversationWindowGeometry(int n);
// Moves and sizes a new conversation window.
void PlaceConversationWindow(QWidget* window);

// Shows a top-level window, minimised when asked. Only a window the user
// asked for is raised and takes the keyboard.
void ShowTopLevel(QWidget* window, bool minimized, bool activate);

// "Sovrapposte" and "Affiancate": the given windows cascaded from the bar's
// bottom edge, or tiled side by side (vertically) or one above the other.
void CascadeWindows(const QList<QWidget*>& windows);
void TileWindows(const QList<QWidget*>& windows, bool vertically);
