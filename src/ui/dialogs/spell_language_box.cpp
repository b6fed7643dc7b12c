#include "ui/dialogs/spell_language_box.h"

#include <QComboBox>
#include <QLocale>

#include "text/spelling.h"
#include "ui/desktop/qt_text.h"

namespace {

// "italiano (Italia)"; the code itself for a language Qt does not know.
QString LanguageName(const std::string& code) {
  const QString name = ToQString(code);
  const QLocale locale(name);
  if (locale.language() == QLocale::C) return name;
  const QString language = locale.nativeLanguageName();
  const QString territory = locale.nativeTerritoryName();
  if (language.isEmpty()) return name;
  return territory.isEmpty() || !name.contains('_') ? language : language + " (" + territory + ")";
}

}  // namespace

QComboBox* NewSpellLanguageBox(QWidget* parent) {
  auto* box = new QComboBox(parent);
  for (const TDictionary& dictionary : Spelling().Installed())
    box->addItem(LanguageName(dictionary.language), ToQString(dictionary.language));
  // A language chosen once and since uninstalled shows as no choice.
  if (box->count() == 0) box->setPlaceholderText(ToQString("Nessun dizionario installato"));
  box->setCurrentIndex(-1);
  return box;
}
