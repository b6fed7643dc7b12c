/*
 * A one-line question dialog: the prompt labels a line edit prefilled with the initial answer,
 * above the shared OK and cancel buttons. AskInputQuery builds it on the stack, runs it modally
 * and reads the edit's text only after the dialog is accepted.
 */
#include "ui/dialogs/input_query_dialog.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/dialogs/dialog_buttons.h"
#include "ui/desktop/qt_text.h"

TOrbInputQueryForm::TOrbInputQueryForm(const std::string& caption, const std::string& prompt,
                                       const std::string& initial, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(ToQString(caption));
  auto* label = new QLabel(ToQString(prompt), this);
  edit_ = new QLineEdit(ToQString(initial), this);
  // The prefilled answer starts selected, so typing replaces it whole.
  edit_->selectAll();
  // As the edit's buddy, the label's mnemonic, if the prompt has one, moves focus to the edit.
  label->setBuddy(edit_);
  QDialogButtonBox* buttons = OkCancelButtons(this);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(label);
  layout->addWidget(edit_);
  layout->addWidget(buttons);
  setMinimumWidth(320);
}

std::string TOrbInputQueryForm::Answer() const { return FromQString(edit_->text()); }

std::optional<std::string> AskInputQuery(const std::string& caption, const std::string& prompt,
                                         const std::string& initial, QWidget* parent) {
  TOrbInputQueryForm dialog(caption, prompt, initial, parent);
  // A rejected dialog gives no answer at all, whether closed by the button, Escape or the window,
  // rather than an empty string.
  if (dialog.exec() != QDialog::Accepted) return std::nullopt;
  return dialog.Answer();
}
