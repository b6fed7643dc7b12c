/*
 * Builds a dialog's foot row: an "OK" button, made the default, and a cancel button with the
 * caller's caption, wired to the dialog's accept and reject.
 */
#include "ui/dialogs/dialog_buttons.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QPushButton>

#include "ui/desktop/qt_text.h"

QDialogButtonBox* OkCancelButtons(QDialog* dialog, const char* cancelText) {
  auto* buttons = new QDialogButtonBox(dialog);
  // As the default button, OK is also pressed by Enter inside the dialog.
  buttons->addButton(ToQString("OK"), QDialogButtonBox::AcceptRole)->setDefault(true);
  buttons->addButton(ToQString(cancelText), QDialogButtonBox::RejectRole);
  QObject::connect(buttons, &QDialogButtonBox::accepted, dialog, &QDialog::accept);
  QObject::connect(buttons, &QDialogButtonBox::rejected, dialog, &QDialog::reject);
  return buttons;
}
