#pragma once
// Driving dialogs as the user does, and leaving pictures of them.
#include <QString>

class QWidget;

// Sends each character as a key press to the widget (appended at the cursor).
void TypeKeys(QWidget* target, const QString& text);

// With MURMEL_SHOTS set to a folder, saves a picture of the widget there as
// NAME.png, for a person to look at; does nothing otherwise.
void SaveShot(QWidget& widget, const QString& name);
