#pragma once
// A left click (press and release) at a point of a widget, as the user makes it.
#include <QPoint>

class QWidget;

void Click(QWidget* widget, QPoint at);
