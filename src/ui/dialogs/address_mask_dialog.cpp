/*
 * Builds the mask dialog with one group box per field and a radio button per choice. Each box's
 * button group uses the choice indexes as ids, so a click writes the choice into choice_ and
 * rebuilds the result label from choice_.Result(). ChooseAddressMask runs the dialog modally and
 * writes the type back only when it is accepted.
 */
#include "ui/dialogs/address_mask_dialog.h"

#include <QButtonGroup>
#include <QDialogButtonBox>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QRadioButton>
#include <QVBoxLayout>

#include "ui/dialogs/dialog_buttons.h"
#include "ui/desktop/qt_text.h"

TAddressMaskDialog::TAddressMaskDialog(std::uint8_t type, QWidget* parent) : QDialog(parent), choice_(type) {
  setWindowTitle(ToQString("Scelta della maschera di indirizzo"));
  auto* fields = new QHBoxLayout;
  for (int f = 0; f < TAddressMaskChoice::kFields; ++f) {
    auto* box = new QGroupBox(ToQString(TAddressMaskChoice::FieldTitle(f)), this);
    auto* column = new QVBoxLayout(box);
    auto* group = new QButtonGroup(box);
    for (int c = 0; c < TAddressMaskChoice::kChoices; ++c) {
      auto* button = new QRadioButton(ToQString(TAddressMaskChoice::ChoiceCaption(f, c)), box);
      // The starting checks come from the type passed in, through TAddressMaskChoice.
      button->setChecked(choice_.Choice(f) == c);
      // The id is the choice index, and idClicked hands exactly that number to the lambda below.
      group->addButton(button, c);
      column->addWidget(button);
      buttons_[f][c] = button;
    }
    // `f` is captured by value, so each column's lambda changes its own field, not the last one
    // built.
    connect(group, &QButtonGroup::idClicked, this, [this, f](int c) {
      choice_.SetChoice(f, c);
      Refresh();
    });
    fields->addWidget(box);
  }
  auto* resultRow = new QHBoxLayout;
  resultRow->addWidget(new QLabel(ToQString("Risultato:"), this));
  result_ = new QLabel(this);
  result_->setTextFormat(Qt::PlainText);  // names and masks from the network
  result_->setTextInteractionFlags(Qt::TextSelectableByMouse);
  QFont bold = result_->font();
  bold.setBold(true);
  result_->setFont(bold);
  resultRow->addWidget(result_, 1);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(resultRow);
  layout->addWidget(OkCancelButtons(this));
  // Fills the label once before any click, so the dialog opens showing the mask of the starting
  // type.
  Refresh();
}

void TAddressMaskDialog::Refresh() { result_->setText(ToQString(choice_.Result())); }

bool ChooseAddressMask(std::uint8_t& type, QWidget* parent) {
  TAddressMaskDialog dialog(type, parent);
  // On cancel, or when the window is closed, `type` keeps the value the caller gave.
  if (dialog.exec() != QDialog::Accepted) return false;
  type = dialog.Choice().Type();
  return true;
}
