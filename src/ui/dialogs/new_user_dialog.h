#pragma once
// "Nome utente": a person's name, with a status line that says at every
// change whether it will do; OK is refused while it will not.
#include <QDialog>
#include <optional>
#include <string>

#include "dialogs/new_user_form.h"

class QLabel;
class QLineEdit;

class TNewUserDialog : public QDialog {
  Q_OBJECT
 public:
  TNewUserDialog(const TIRCUsersList& users, const std::string& initial, bool renaming, QWidget* parent = nullptr);
  std::string Name() const { return form_.text; }
  QLineEdit* Field() const { return edit_; }
  QLabel* ErrorMsg() const { return errorMsg_; }

  void accept() override;

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  void Check();

  TNewUserForm form_;
  QLineEdit* edit_;
  QLabel* errorMsg_;
};

std::optional<std::string> AskPersonName(const TIRCUsersList& users, const std::string& initial, bool renaming,
                                         QWidget* parent);
