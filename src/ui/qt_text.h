#pragma once
// The one place where engine text (bytes of the Windows-1252 code page, as on
// the wire and in files) meets Qt's Unicode strings.
#include <QString>
#include <string>
#include <string_view>

QString ToQString(std::string_view cp1252);
// Characters the code page cannot hold become "?".
std::string FromQString(const QString& text);
// One byte of the code page as a Unicode character.
char16_t Cp1252ToUnicode(unsigned char byte);
