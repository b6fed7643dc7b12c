/*
 * Keeps a process-wide map from each IRC form to the Qt widget that paints it. Windows are added
 * one form at a time and removed by widget, so a lookup by form finds the widget or null. It also
 * restores and focuses a chosen window, and collects the visible DCC widgets among the top-level
 * windows.
 */
#include "ui/windows/window_registry.h"

#include <QApplication>
#include <QHash>
#include <QWidget>

#include "ui/dcc/dcc_window_view.h"

namespace {

QHash<const TIRCFormBase*, QWidget*>& Windows() {
  static QHash<const TIRCFormBase*, QWidget*> windows;
  return windows;
}

}  // namespace

void RegisterFormWindow(const TIRCFormBase* form, QWidget* window) { Windows().insert(form, window); }

// The map is keyed by form, so every entry is scanned, and a widget registered under several forms
// is dropped from all of them.
void ForgetFormWindow(const QWidget* window) {
  for (auto it = Windows().begin(); it != Windows().end();) {
    if (it.value() == window) it = Windows().erase(it);
    else ++it;
  }
}

QWidget* FormWindow(const TIRCFormBase* form) { return Windows().value(form, nullptr); }

void BringWindowUp(QWidget* window) {
  if (!window) return;
  // Cleared so that the show below also activates a window that was marked to appear without
  // taking focus.
  window->setAttribute(Qt::WA_ShowWithoutActivating, false);
  if (window->isMinimized()) window->showNormal();
  else window->show();
  window->raise();
  window->activateWindow();
}

QList<QWidget*> DccTransferWindows() {
  QList<QWidget*> windows;
  for (QWidget* w : QApplication::topLevelWidgets())
    if (qobject_cast<TDccWidget*>(w) && w->isVisible()) windows.append(w);
  return windows;
}
