/*
 * Presents a TIRCUserList to Qt views as a flat list: the list's OnChanged resets the model and
 * OnRowChanged repaints one row. Detach unhooks both and resets to empty, after which every query
 * answers nothing; the destructor also detaches.
 */
#include "ui/nick_list_model.h"

#include <QBrush>
#include <QColor>

#include "irc/irc_user_list.h"
#include "ui/qt_text.h"

TNickListModel::TNickListModel(TIRCUserList& list, QObject* parent) : QAbstractListModel(parent), list_(&list) {
  list.OnChanged = [this] {
    beginResetModel();
    endResetModel();
  };
  list.OnRowChanged = [this](int row) { emit dataChanged(index(row), index(row)); };
}

TNickListModel::~TNickListModel() { Detach(); }

void TNickListModel::Detach() {
  if (!list_) return;
  beginResetModel();
  list_->OnChanged = nullptr;
  list_->OnRowChanged = nullptr;
  list_ = nullptr;
  endResetModel();
}

int TNickListModel::rowCount(const QModelIndex& parent) const {
  return parent.isValid() || !list_ ? 0 : list_->Count();
}

QVariant TNickListModel::data(const QModelIndex& index, int role) const {
  if (!list_ || !index.isValid() || index.row() >= list_->Count()) return {};
  const TChannelUser& user = list_->Item(index.row());
  if (role == Qt::DisplayRole) return ToQString(TIRCUserList::DisplayText(user));
  // Shows nick!address, and only once the address is known.
  if (role == Qt::ToolTipRole && !user.Address.empty()) return ToQString(user.Nick + "!" + user.Address);
  // Operators are drawn in dark blue.
  if (role == Qt::ForegroundRole && user.Op) return QBrush(QColor(0, 0, 128));
  return {};
}
