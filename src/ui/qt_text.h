#pragma once
// The one place where engine text (UTF-8 bytes with the formatting codes
// inside) meets Qt's Unicode strings.
#include <QString>
#include <string>
#include <string_view>

// Valid UTF-8 as it is; anything else is read as Windows-1252, so that no
// byte ever shows as a replacement mark.
QString ToQString(std::string_view text);
// The text as UTF-8.
std::string FromQString(const QString& text);
