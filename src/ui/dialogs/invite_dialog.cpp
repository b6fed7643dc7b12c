/*
 * Asks for the target of an invitation in a modal dialog on the stack: two prefilled fields, nick
 * and channel, laid out as a form above "OK" and "Cancel".
 */
#include "ui/dialogs/invite_dialog.h"

#include <QDialog>
#include <QDialogButtonBox>
#include <QFormLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/dialogs/dialog_buttons.h"
#include "ui/desktop/qt_text.h"

std::optional<std::pair<std::string, std::string>> AskInvitation(const std::string& nick, const std::string& channel,
                                                                 QWidget* parent) {
  QDialog dialog(parent);
  dialog.setWindowTitle(ToQString("Invita"));
  // The edits belong to the dialog and go with it when the function returns, so their texts are
  // read before then.
  auto* nickEdit = new QLineEdit(ToQString(nick), &dialog);
  auto* channelEdit = new QLineEdit(ToQString(channel), &dialog);
  // The form has no parent of its own; adding it to the column below places it in the dialog.
  auto* form = new QFormLayout;
  form->addRow(ToQString("Pseudonimo"), nickEdit);
  form->addRow(ToQString("Canale"), channelEdit);
  QDialogButtonBox* buttons = OkCancelButtons(&dialog, "Cancel");
  auto* layout = new QVBoxLayout(&dialog);
  layout->addLayout(form);
  layout->addWidget(buttons);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // Surrounding blanks are dropped. A field left empty or blank gives no answer, just as
  // cancelling does, so callers get both parts or nothing.
  const std::string n = FromQString(nickEdit->text().trimmed());
  const std::string c = FromQString(channelEdit->text().trimmed());
  if (n.empty() || c.empty()) return std::nullopt;
  return std::make_pair(n, c);
}
