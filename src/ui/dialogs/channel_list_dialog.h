#pragma once
// "Lista canali": the favourite channels offered after connecting, with
// "Entra" and "Cancel"; it closes by itself after a minute.
#include <QDialog>

#include "dialogs/channel_list.h"

class QPushButton;
class QTreeWidget;

class TChannelListDialog : public QDialog {
  Q_OBJECT
 public:
  explicit TChannelListDialog(TChannelList& list, QWidget* parent = nullptr);
  QTreeWidget* List() const { return list_; }
  QPushButton* JoinButton() const { return join_; }

 private:
  TChannelList& model_;
  QTreeWidget* list_;
  QPushButton* join_;
};

// The channel to join, or "" when the user chose none (or there was
// nothing to offer).
std::string ChooseFavouriteChannel(QWidget* parent);
