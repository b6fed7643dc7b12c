#pragma once
// "Notifica invito": who invites the user to which channel, with "Entra"
// and "Chiudi"; it closes by itself after a minute.
#include <QDialog>
#include <string>

class QPushButton;

class TInviteNoticeDialog : public QDialog {
  Q_OBJECT
 public:
  TInviteNoticeDialog(const std::string& nick, const std::string& channel, QWidget* parent = nullptr);
  QPushButton* JoinButton() const { return join_; }

 private:
  QPushButton* join_;
};

// The notice, unless another one is open; true when the user chose to join.
bool AskInviteJoin(const std::string& nick, const std::string& channel, QWidget* parent);
