/*
 * Maps a key press to a window action and reports whether it took the key; any event other than a
 * key press is refused at once.
 */
#include "ui/windows/window_keys.h"

#include <QKeyEvent>
#include <QWidget>

#include "ui/windows/irc_view_widget.h"

bool HandleWindowKey(QWidget* window, TIRCViewWidget* view, QEvent* event) {
  if (event->type() != QEvent::KeyPress) return false;
  const auto* press = static_cast<QKeyEvent*>(event);
  const int key = press->key();
  // Ctrl+F and paging need a view, but Esc works even without one.
  if (key == Qt::Key_F && (press->modifiers() & Qt::ControlModifier) && view) {
    view->OpenSearch();
    return true;
  }
  if (key == Qt::Key_Escape) {
    window->showMinimized();
    return true;
  }
  if ((key == Qt::Key_PageUp || key == Qt::Key_PageDown) && view) {
    if (key == Qt::Key_PageUp) view->PageUp();
    else view->PageDown();
    return true;
  }
  return false;
}
