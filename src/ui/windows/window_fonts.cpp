/*
 * Turns stored font specs into fonts of this desktop. Each kind starts from its default, which the
 * settings may overwrite.
 */
#include "ui/windows/window_fonts.h"

#include <QFontInfo>

#include "config/global_data.h"
#include "ui/desktop/qt_text.h"

QFont WindowFont(int kind) {
  TFontSpec spec = TGlobalData::DefaultWindowFont(kind);
  GlobalData().WindowFont(kind, spec);
  return FontFromSpec(spec);
}

QFont FontFromSpec(const TFontSpec& spec) {
  // The classic Windows faces are not on a Linux desktop: keep their pitch.
  if (spec.name == "Fixedsys") return QFont(QStringLiteral("DejaVu Sans Mono"), 10);
  if (spec.name == "MS Sans Serif") return QFont(QStringLiteral("DejaVu Sans"), 9);
  return QFont(ToQString(spec.name), spec.size);
}

QFont FontForChooser(const TFontSpec& spec) {
  QFont font = FontFromSpec(spec);
  // QFontInfo reports the style that the font actually resolved to.
  font.setStyleName(QFontInfo(font).styleName());
  return font;
}
