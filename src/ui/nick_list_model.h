#pragma once
// The channel's nick list as a Qt list model, for a list view to paint.
// The rows are read from the engine's list when drawn: a big channel costs
// nothing while it scrolls out of sight.
#include <QAbstractListModel>

class TIRCUserList;

class TNickListModel : public QAbstractListModel {
  Q_OBJECT
 public:
  TNickListModel(TIRCUserList& list, QObject* parent = nullptr);
  ~TNickListModel() override;
  int rowCount(const QModelIndex& parent) const override;
  QVariant data(const QModelIndex& index, int role) const override;

  // The engine's list is going away: show nothing from now on.
  void Detach();

 private:
  TIRCUserList* list_;
};
