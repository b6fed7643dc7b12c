#pragma once
// Which Qt window paints which IRC window, for the "Finestre" menu and the
// keys that switch windows; and bringing a window up from anywhere, also
// from minimised.
#include <QList>

class QWidget;
class TIRCFormBase;

void RegisterFormWindow(const TIRCFormBase* form, QWidget* window);
void ForgetFormWindow(const QWidget* window);
// Null when the form has no window (yet, or any more).
QWidget* FormWindow(const TIRCFormBase* form);
// Restores, raises and activates: the user asked for this window.
void BringWindowUp(QWidget* window);
// The DCC transfer and conference windows on screen, oldest first.
QList<QWidget*> DccTransferWindows();
