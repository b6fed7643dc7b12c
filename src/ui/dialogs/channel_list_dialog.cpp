/*
 * Shows the favourite channels of a TChannelList in a two-column list and writes the user's pick
 * back into that model. Each selection change calls the model's Choose with the row, or -1 when
 * nothing is selected. A double click chooses and presses Entra, which accepts. A timer rejects
 * the dialog after the model's lifetime. ChooseFavouriteChannel hands TChannelList::Choose a
 * callback that runs this dialog and reports whether it was accepted.
 */
#include "ui/dialogs/channel_list_dialog.h"

#include <QHBoxLayout>
#include <QHeaderView>
#include <QPushButton>
#include <QTimer>
#include <QTreeWidget>
#include <QVBoxLayout>

#include "config/global_data.h"
#include "ui/desktop/qt_text.h"
#include "ui/dialogs/quiet_dialog.h"

TChannelListDialog::TChannelListDialog(TChannelList& list, QWidget* parent) : QDialog(parent), model_(list) {
  setWindowTitle(ToQString("Lista canali"));
  list_ = new QTreeWidget(this);
  list_->setObjectName(QStringLiteral("ListView1"));
  list_->setRootIsDecorated(false);
  list_->setHeaderLabels({ToQString("Canale"), ToQString("Descrizione")});
  for (const TChannelList::TEntry& e : list.Entries())
    list_->addTopLevelItem(new QTreeWidgetItem({ToQString(e.channel), ToQString(e.description)}));
  list_->resizeColumnToContents(0);
  // Widens the channel column 16 pixels beyond its content so the descriptions do not start flush
  // against the names.
  list_->setColumnWidth(0, list_->columnWidth(0) + 16);
  list_->header()->setStretchLastSection(true);
  list_->setMinimumSize(380, 220);

  join_ = new QPushButton(ToQString("Entra"), this);
  auto* cancel = new QPushButton(ToQString("Cancel"), this);
  join_->setDefault(true);
  // Accepting carries no data. The chosen row is already in the model from the selection handler.
  connect(join_, &QPushButton::clicked, this, &QDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(join_);
  buttons->addWidget(cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(list_);
  layout->addLayout(buttons);

  connect(list_, &QTreeWidget::itemSelectionChanged, this, [this] {
    const QList<QTreeWidgetItem*> selected = list_->selectedItems();
    model_.Choose(selected.isEmpty() ? -1 : list_->indexOfTopLevelItem(selected.front()));
  });
  connect(list_, &QTreeWidget::itemDoubleClicked, this, [this](QTreeWidgetItem* item) {
    model_.Choose(list_->indexOfTopLevelItem(item));
    // Clicking the button sends the double click down the same accept path as pressing Entra.
    join_->click();
  });
  // The row the model starts with is the one shown selected (and focused).
  if (QTreeWidgetItem* chosen = list_->topLevelItem(model_.ChosenIndex())) list_->setCurrentItem(chosen);
  // Because the dialog is the timer's context, the timer cannot fire after the dialog is gone.
  QTimer::singleShot(TChannelList::kLifetimeMs, this, &QDialog::reject);
}

std::string ChooseFavouriteChannel(QWidget*) {
  return TChannelList::Choose(GlobalData().Networks(), [](TChannelList& list) {
    // Opened by the connection, not by the user: quietly, on its own.
    TChannelListDialog dialog(list);
    // The callback's result tells Choose whether the user accepted.
    return ExecQuietly(dialog) == QDialog::Accepted;
  });
}
