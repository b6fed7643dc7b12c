#pragma once
// "Collegamenti preferiti": the tree of networks, servers and favourite
// links, with the page of the selected node beside it (the user's identity
// on a network, a server's address and port, a link's target). Made once at start-up and kept for
// the whole run, like the table it shows.
#include <QDialog>
#include <QLineEdit>
#include <QTreeWidget>

#include "dialogs/server_links_form.h"

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;
class QStackedWidget;

// A tree whose running name edit can be ended from outside: OK ends it
// accepting the name, "Annulla" dropping it.
class TServerLinksTree : public QTreeWidget {
  Q_OBJECT
 public:
  using QTreeWidget::QTreeWidget;
  bool Editing() const { return state() == QAbstractItemView::EditingState; }
  void EndEdit(bool accept);
  QLineEdit* NameEditor() const;
};

class TServerLinksForm;

class TServerLinksDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TServerLinksDialog(TServerLinksForm& form, QWidget* parent = nullptr);
  // Shows the tree as the table holds it now, modally; true on OK.
  bool Run();

  TServerLinksTree* Tree() const { return tree_; }
  QLineEdit* Target() const { return target_; }
  QLineEdit* Description() const { return description_; }
  QPushButton* NewLinkButton() const { return newLink_; }
  QPushButton* DeleteLinkButton() const { return deleteLink_; }
  QPushButton* NewNetworkButton() const { return newNetwork_; }
  QPushButton* DeleteNetworkButton() const { return deleteNetwork_; }
  QPushButton* NewServerButton() const { return newServer_; }
  QPushButton* DeleteServerButton() const { return deleteServer_; }
  QLineEdit* ServerAddress() const { return serverAddress_; }
  QLineEdit* ServerPort() const { return serverPort_; }
  QCheckBox* ServerSecure() const { return serverSecure_; }
  QLineEdit* NetworkFirstNick() const { return firstNick_; }
  QLineEdit* NetworkPassword() const { return password_; }
  QLineEdit* NetworkSaslAccount() const { return saslAccount_; }
  QLineEdit* NetworkSaslPassword() const { return saslPassword_; }
  QCheckBox* NetworkSaslRequired() const { return saslRequired_; }
  QLineEdit* NetworkClientCertificate() const { return certificate_; }
  QPushButton* BrowseCertificateButton() const { return browseCertificate_; }
  QPlainTextEdit* NetworkAutoJoin() const { return autoJoin_; }
  QPlainTextEdit* NetworkCommands() const { return commands_; }

  void accept() override;
  void reject() override;

 private:
  void Rebuild();
  void ShowSelection();
  QTreeWidgetItem* ItemOf(TServerLinksForm::TNode node) const;
  TServerLinksForm::TNode NodeOf(const QTreeWidgetItem* item) const;
  QWidget* MakeNetworkPage();
  QWidget* MakeServerPage();
  void NetworkFieldsEdited();
  // Adds a node through the form, then starts editing its name.
  void AddAndEdit(TServerLinksForm::TNode node);

  TServerLinksForm& form_;
  TServerLinksTree* tree_;
  QStackedWidget* pages_;
  QLineEdit* target_;
  QLineEdit* description_;
  QPushButton* newLink_;
  QPushButton* deleteLink_;
  QPushButton* newNetwork_;
  QPushButton* deleteNetwork_;
  QPushButton* newServer_;
  QPushButton* deleteServer_;
  QLineEdit* serverAddress_;
  QLineEdit* serverPort_;
  QCheckBox* serverSecure_;
  QLineEdit* firstNick_;
  QLineEdit* secondNick_;
  QLineEdit* userName_;
  QLineEdit* realName_;
  QLineEdit* email_;
  QLineEdit* password_;
  QLineEdit* saslAccount_;
  QLineEdit* saslPassword_;
  QCheckBox* saslRequired_;
  QLineEdit* certificate_;
  QPushButton* browseCertificate_;
  QPlainTextEdit* autoJoin_;
  QPlainTextEdit* commands_;
  QCheckBox* invisible_;
  QCheckBox* wallops_;
  QCheckBox* serverMsg_;
  bool filling_ = false;
};
