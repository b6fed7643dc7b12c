/*
 * Adds a destination-nick box to Qt's own file dialog, which is forced non-native so its grid
 * layout can be reached. The name filters come from FileTypes in order, each built as its label
 * followed by its patterns in parentheses. The combo lists earlier nicks and starts on the given
 * one. After exec, Nick and File read the choice.
 */
#include "ui/dcc/dcc_send_open_dialog.h"

#include <QComboBox>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>

#include "ui/desktop/qt_text.h"

TDCCSendOpenDialog::TDCCSendOpenDialog(const std::string& nick, const std::vector<std::string>& recentNicks,
                                       QWidget* parent)
    : QFileDialog(parent, ToQString("Scegli file e nick destinazione")) {
  // Qt's own dialog: the nick box goes into its layout, under the file type.
  setOption(QFileDialog::DontUseNativeDialog, true);
  // Only a single existing file can be picked.
  setFileMode(QFileDialog::ExistingFile);
  setAcceptMode(QFileDialog::AcceptOpen);
  // Each filter is its text followed by its patterns; the text alone is
  // shown. So "Tutti i files (*.*)" can select names without a dot too.
  setOption(QFileDialog::HideNameFilterDetails, true);
  QStringList filters;
  for (const TFileType& type : FileTypes())
    filters << ToQString(type.label) + QStringLiteral(" (") + QString::fromLatin1(type.patterns) + QLatin1Char(')');
  setNameFilters(filters);
  nick_ = new QComboBox(this);
  nick_->setEditable(true);
  // Typed nicks are cut to kLongestNick characters, 30.
  nick_->lineEdit()->setMaxLength(kLongestNick);
  for (const std::string& known : recentNicks) nick_->addItem(ToQString(known));
  // Set after the list is filled, so the given nick shows instead of the first recent one.
  nick_->setCurrentText(ToQString(nick));
  // When the layout is not a grid the box is never placed, though Nick() still reads it.
  if (auto* grid = qobject_cast<QGridLayout*>(layout())) {
    const int row = grid->rowCount();
    grid->addWidget(new QLabel(ToQString("Nick destinazione:"), this), row, 0);
    // The box spans every column after the label's.
    grid->addWidget(nick_, row, 1, 1, grid->columnCount() - 1);
  }
}

const std::vector<TDCCSendOpenDialog::TFileType>& TDCCSendOpenDialog::FileTypes() {
  static const std::vector<TFileType> types = {
      {"Tutti i files (*.*)", "*"},
      {"Archivi zip (*.zip)", "*.zip"},
      {"Immagini (*.jpg *.jpeg *.gif *.bmp *.png)", "*.jpg *.jpeg *.gif *.bmp *.png"},
      {"Musica (*.mp3 *.wav *.mid *.ogg)", "*.mp3 *.wav *.mid *.ogg"},
      {"Archivi compressi (*.zip *.rar *.arj *.lzh *.gz *.tgz *.tar *.7z)",
       "*.zip *.rar *.arj *.lzh *.gz *.tgz *.tar *.7z"},
      {"Testo (*.txt)", "*.txt"},
      {"Documenti Word (*.doc *.docx)", "*.doc *.docx"},
  };
  return types;
}

// Surrounding spaces are dropped, so a nick of only spaces comes back empty.
std::string TDCCSendOpenDialog::Nick() const { return FromQString(nick_->currentText().trimmed()); }

std::string TDCCSendOpenDialog::File() const {
  const QStringList files = selectedFiles();
  // Empty when nothing is selected.
  return files.isEmpty() ? std::string() : FromQString(files.first());
}
