#pragma once
// "Impostazioni di connessione": the list of servers with the chosen one's
// address and port, the user's identity and modes, the network's encoding,
// and "Connetti", "OK" and "Annulla". The simplified form shows only the
// identity fields and has no close button.
#include <QDialog>

#include "dialogs/connection_form.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QListWidget;
class QPushButton;

class TConnectionDialogView : public QDialog {
  Q_OBJECT
 public:
  TConnectionDialogView(TConnectionForm& form, bool canConnect, bool simplified, QWidget* parent = nullptr);
  TConnectionResult Result() const { return result_; }

  QListWidget* ServerList() const { return serverList_; }
  QLineEdit* ServerAddress() const { return address_; }
  QLineEdit* ServerPort() const { return port_; }
  QCheckBox* Secure() const { return secure_; }
  QLineEdit* ServerPassword() const { return password_; }
  QLineEdit* SaslAccount() const { return saslAccount_; }
  QLineEdit* SaslPassword() const { return saslPassword_; }
  QCheckBox* SaslRequired() const { return saslRequired_; }
  QLineEdit* FirstNick() const { return firstNick_; }
  QLineEdit* UserName() const { return userName_; }
  QCheckBox* DoNotUseSrvUserParms() const { return doNotUse_; }
  QComboBox* Charset() const { return charset_; }
  QPushButton* ConnectButton() const { return connect_; }
  QPushButton* OkButton() const { return ok_; }

 private:
  void ShowValues();
  void ReadFields();
  // The server password and the SASL login, between the fields and the form.
  void ShowLoginFields();
  void KeepLoginFields();
  void Finish(TConnectionResult result);

  TConnectionForm& form_;
  TConnectionResult result_ = TConnectionResult::Cancel;
  QListWidget* serverList_;
  QLineEdit* address_;
  QLineEdit* port_;
  QCheckBox* secure_;
  QLineEdit* password_;
  QLineEdit* saslAccount_;
  QLineEdit* saslPassword_;
  QCheckBox* saslRequired_;
  QLineEdit* firstNick_;
  QLineEdit* secondNick_;
  QLineEdit* userName_;
  QLineEdit* email_;
  QLineEdit* realName_;
  QCheckBox* invisible_;
  QCheckBox* wallops_;
  QCheckBox* serverMsg_;
  QCheckBox* doNotUse_;
  QComboBox* charset_;
  QPushButton* connect_;
  QPushButton* ok_;
};

// Shows the dialog modally over the values of a link and answers how it was
// closed; the values are updated on OK and "Connetti".
TConnectionResult RunConnectionDialog(TConnectionValues& values, bool canConnect, bool simplified, QWidget* parent);
