#pragma once
// The one place where engine text (UTF-8 bytes with the formatting codes
// inside) meets Qt's Unicode strings, and where text that may come from the
// network is kept away from Qt's rich text.
#include <QString>
#include <string>
#include <string_view>

// Valid UTF-8 as it is; anything else is read as Windows-1252, so that no
// byte ever shows as a replacement mark.
QString ToQString(std::string_view text);
// The text as UTF-8.
std::string FromQString(const QString& text);

class QWidget;
// A message box whose text is shown as it is, never read as rich text (a
// server's words, a nick or a channel name may hold tags); modal, with OK.
// `icon` is a QMessageBox::Icon.
void PlainMessage(QWidget* parent, int icon, const std::string& text);
// A tooltip that shows its text as it is.
QString PlainToolTip(const std::string& text);
