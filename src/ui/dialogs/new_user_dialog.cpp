/*
 * Checks a person's name as it is typed. Each change copies the field into a TNewUserForm: its
 * Status picks the colour of the message line and its StatusText fills it. OK comes through
 * accept, which checks once more and closes only when the form's MayAccept allows it.
 * AskPersonName then returns the form's text.
 */
#include "ui/dialogs/new_user_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QVBoxLayout>

#include "ui/dialogs/dialog_buttons.h"
#include "ui/desktop/qt_text.h"

TNewUserDialog::TNewUserDialog(const TIRCUsersList& users, const std::string& initial, bool renaming,
                               QWidget* parent)
    : QDialog(parent), form_(users, initial, renaming) {
  setWindowTitle(ToQString("Nome utente"));
  edit_ = new QLineEdit(ToQString(initial), this);
  edit_->setObjectName(QStringLiteral("Edit"));
  edit_->setMinimumWidth(260);
  errorMsg_ = new QLabel(this);
  errorMsg_->setTextFormat(Qt::PlainText);  // names and masks from the network
  errorMsg_->setObjectName(QStringLiteral("ErrorMsg"));
  // textChanged, unlike textEdited, also fires on setText, so text set from code is checked too.
  connect(edit_, &QLineEdit::textChanged, this, &TNewUserDialog::Check);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(edit_);
  layout->addWidget(errorMsg_);
  layout->addWidget(OkCancelButtons(this));
  // Checked once before showing, so the status line is right for the initial name.
  Check();
}

void TNewUserDialog::showEvent(QShowEvent* event) {
  Check();
  QDialog::showEvent(event);
}

void TNewUserDialog::Check() {
  form_.text = FromQString(edit_->text());
  QPalette palette = errorMsg_->palette();
  switch (form_.Status()) {
    // Dark red for an invalid name, light grey for one that already exists, and the dialog's own
    // text colour when the name is correct.
    case TNameStatus::Invalid: palette.setColor(QPalette::WindowText, QColor(128, 0, 0)); break;
    case TNameStatus::Exists: palette.setColor(QPalette::WindowText, QColor(160, 160, 160)); break;
    case TNameStatus::Correct: palette.setColor(QPalette::WindowText, this->palette().color(QPalette::WindowText)); break;
  }
  errorMsg_->setPalette(palette);
  errorMsg_->setText(ToQString(form_.StatusText()));
}

// Enter and OK both arrive here, so neither can close the dialog on a name the form refuses; the
// dialog simply stays open.
void TNewUserDialog::accept() {
  Check();
  if (form_.MayAccept()) QDialog::accept();
}

std::optional<std::string> AskPersonName(const TIRCUsersList& users, const std::string& initial, bool renaming,
                                         QWidget* parent) {
  TNewUserDialog dialog(users, initial, renaming, parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // The answer is the text last copied into the form, the same text accept judged.
  return dialog.Name();
}
