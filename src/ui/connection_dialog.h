#pragma once
// "Impostazioni di connessione" in its simplified form: the user's identity
// (nicks, user name, e-mail, full name) with "Connetti", "OK" and "Annulla".
#include <QDialog>

#include "irc/main_form.h"

class QLineEdit;
class QPushButton;

class TSimplifiedConnectionForm : public QDialog {
  Q_OBJECT
 public:
  TSimplifiedConnectionForm(const TConnectionValues& values, bool canConnect, QWidget* parent = nullptr);
  TConnectionValues Values() const;
  TConnectionResult Result() const { return result_; }

  QLineEdit* FirstNick() const { return firstNick_; }
  QPushButton* ConnectButton() const { return connect_; }
  QPushButton* OkButton() const { return ok_; }

 private:
  TConnectionValues values_;
  TConnectionResult result_ = TConnectionResult::Cancel;
  QLineEdit* firstNick_;
  QLineEdit* secondNick_;
  QLineEdit* userName_;
  QLineEdit* email_;
  QLineEdit* realName_;
  QPushButton* connect_;
  QPushButton* ok_;
};

// Shows the dialog modally and answers how it was closed; the values are
// updated on OK and "Connetti".
TConnectionResult RunConnectionDialog(TConnectionValues& values, bool canConnect, QWidget* parent);
