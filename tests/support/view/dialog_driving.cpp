/*
 * Sends synthetic key presses to a widget, and grabs a widget to a PNG file when MURMEL_SHOTS
 * names a folder.
 */
#include "support/view/dialog_driving.h"

#include <QApplication>
#include <QKeyEvent>
#include <QWidget>

void TypeKeys(QWidget* target, const QString& text) {
  for (QChar c : text) {
    // The key code is 0, so only the event text carries the character.
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
    QApplication::sendEvent(target, &press);
  }
}

void SaveShot(QWidget& widget, const QString& name) {
  const QString folder = qEnvironmentVariable("MURMEL_SHOTS");
  if (folder.isEmpty()) return;
  // Pending events are processed first, so the grab shows the latest state.
  QApplication::processEvents();
  widget.grab().save(folder + QLatin1Char('/') + name + QStringLiteral(".png"));
}
