#include "ui/desktop/qt_text.h"

#include <QByteArray>
#include <QMessageBox>

#include "encoding/utf8.h"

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

void PlainMessage(QWidget* parent, int icon, const std::string& text) {
  QMessageBox box(static_cast<QMessageBox::Icon>(icon), QStringLiteral("Murmel"), ToQString(text), QMessageBox::Ok,
                  parent);
  box.setTextFormat(Qt::PlainText);
  box.exec();
}

QString PlainToolTip(const std::string& text) {
  // A tooltip has no plain-text switch: the text goes in escaped.
  return QStringLiteral("<p style='white-space:pre'>") + ToQString(text).toHtmlEscaped() + QStringLiteral("</p>");
}
