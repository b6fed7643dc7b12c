#include "ui/qt_text.h"

#include <QByteArray>

#include "text/utf8.h"

QString ToQString(std::string_view text) {
  // Nearly every text is valid already: no copy on the way.
  if (utf8::IsValid(text)) return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
  const std::string converted = utf8::FromCp1252(text);
  return QString::fromUtf8(converted.data(), static_cast<qsizetype>(converted.size()));
}

std::string FromQString(const QString& text) {
  const QByteArray bytes = text.toUtf8();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}
