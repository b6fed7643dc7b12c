/*
 * Reads a log file through TPreferencesDlg::ReadLogFile and shows its text in a non-modal,
 * read-only viewer titled with the file's name. If the read fails, the error text is shown in a
 * critical message box. The viewer offers only "Chiudi", which rejects it.
 */
#include "ui/dialogs/log_viewer_dialog.h"

#include <QDialogButtonBox>
#include <QFileInfo>
#include <QFontDatabase>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "dialogs/preferences_dlg.h"
#include "ui/desktop/qt_text.h"

TLogViewerDialog::TLogViewerDialog(const std::string& path, const std::string& text, QWidget* parent)
    : QDialog(parent) {
  // Only the file name, not the whole path, goes into the title.
  setWindowTitle(QFileInfo(ToQString(path)).fileName());
  text_ = new QPlainTextEdit(this);
  text_->setReadOnly(true);
  // With no wrapping and a fixed-pitch system font, log lines and their columns stay as written.
  text_->setLineWrapMode(QPlainTextEdit::NoWrap);
  text_->setFont(QFontDatabase::systemFont(QFontDatabase::FixedFont));
  text_->setPlainText(ToQString(text));
  auto* buttons = new QDialogButtonBox(this);
  buttons->addButton(ToQString("Chiudi"), QDialogButtonBox::RejectRole);
  connect(buttons, &QDialogButtonBox::rejected, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_, 1);
  layout->addWidget(buttons);
  resize(640, 480);
}

TLogViewerDialog* ViewLogFile(const std::string& path, QWidget* parent) {
  std::string text, error;
  if (!TPreferencesDlg::ReadLogFile(path, text, error)) {
    QMessageBox::critical(parent, ToQString("Errore"), ToQString(error));
    return nullptr;
  }
  auto* viewer = new TLogViewerDialog(path, text, parent);
  // The viewer is shown without exec and deletes itself when closed, so the returned pointer is
  // valid only until the user closes it.
  viewer->setAttribute(Qt::WA_DeleteOnClose);
  viewer->show();
  return viewer;
}
