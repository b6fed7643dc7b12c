/*
 * Sends a left press and release straight to the widget, using both its local and global
 * coordinates.
 */
#include "support/view/mouse_click.h"

#include <QApplication>
#include <QMouseEvent>
#include <QWidget>

void Click(QWidget* widget, QPoint at) {
  QMouseEvent press(QEvent::MouseButtonPress, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::LeftButton,
                    Qt::NoModifier);
  QApplication::sendEvent(widget, &press);
  // After the release no button is held, so the buttons state is NoButton.
  QMouseEvent release(QEvent::MouseButtonRelease, at, widget->mapToGlobal(at), Qt::LeftButton, Qt::NoButton,
                      Qt::NoModifier);
  QApplication::sendEvent(widget, &release);
}
