#pragma once
// "Scelta della maschera di indirizzo": four columns of choices (nick,
// user, host, domain) and the mask they make of "nick!user@example.com".
// The choices and the mask live in TAddressMaskChoice.
#include <QDialog>
#include <cstdint>

#include "dialogs/address_mask_choice.h"

class QLabel;
class QRadioButton;

class TAddressMaskDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TAddressMaskDialog(std::uint8_t type, QWidget* parent = nullptr);

  const TAddressMaskChoice& Choice() const { return choice_; }
  QRadioButton* Button(int field, int choice) const { return buttons_[field][choice]; }
  QLabel* ResultLabel() const { return result_; }

 private:
  void Refresh();

  TAddressMaskChoice choice_;
  QRadioButton* buttons_[TAddressMaskChoice::kFields][TAddressMaskChoice::kChoices] = {};
  QLabel* result_;
};

// Asks for a mask type starting from `type`; true (and `type` changed) on OK.
bool ChooseAddressMask(std::uint8_t& type, QWidget* parent);
