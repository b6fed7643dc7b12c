#pragma once
// The keys a server or conversation window takes wherever the keyboard is
// inside it: Esc minimises the window, Page Up and Page Down scroll its
// conversation by 5 lines, Ctrl+F opens the search bar under it.
class QEvent;
class QWidget;
class TIRCViewWidget;

// Answers true when the event was one of those keys and was handled; `view`
// may be null (a window whose view is gone).
bool HandleWindowKey(QWidget* window, TIRCViewWidget* view, QEvent* event);
