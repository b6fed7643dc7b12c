/*
 * Asks for a kick reason in an editable combo box that offers one ready reason. The user can keep
 * it or type another. AskKickReason runs the dialog modally and, on OK, returns whatever text the
 * box holds.
 */
#include "ui/dialogs/kick_reason_dialog.h"

#include <QComboBox>
#include <QDialogButtonBox>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/dialogs/dialog_buttons.h"
#include "ui/desktop/qt_text.h"

TKickReasonDialog::TKickReasonDialog(QWidget* parent) : QDialog(parent) {
  setWindowTitle(ToQString("Motivo del Kick"));
  auto* label = new QLabel(ToQString("Perché ?"), this);
  reasons_ = new QComboBox(this);
  // Because the box is editable, currentText is whatever was typed, not only a listed item.
  reasons_->setEditable(true);
  reasons_->addItem(ToQString("Pedata veloce!"));
  label->setBuddy(reasons_);
  QDialogButtonBox* buttons = OkCancelButtons(this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(reasons_);
  layout->addWidget(buttons);
  setMinimumWidth(320);
}

std::string TKickReasonDialog::Reason() const { return FromQString(reasons_->currentText()); }

std::optional<std::string> AskKickReason(QWidget* parent) {
  TKickReasonDialog dialog(parent);
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  // An emptied box still gives an empty reason, not a missing one; only cancelling gives no
  // answer.
  return dialog.Reason();
}
