/*
 * Shows the form's table as a tree with one top-level item per network, holding its servers and
 * then its links. Each item stores its kind, network and index under user roles, so selection and
 * name edits map back to the form's nodes. Every edit goes straight to TServerLinksForm. OK asks
 * the form to Confirm and Annulla asks it to Cancel. Rebuild refills the whole tree after each
 * structural change, with filling_ muting the tree's signals meanwhile. ShowSelection then picks
 * the page and enables the buttons by what the form allows.
 */
#include "ui/server_links_dialog.h"

#include <QApplication>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPushButton>
#include <QStackedWidget>
#include <QVBoxLayout>

#include "config/server_networks.h"
#include "ui/qt_text.h"

namespace {

using TNode = TServerLinksForm::TNode;
using TNodeKind = TServerLinksForm::TNodeKind;

// Where an item stands in the table: kind, network, index.
constexpr int kKindRole = Qt::UserRole;
constexpr int kNetworkRole = Qt::UserRole + 1;
constexpr int kIndexRole = Qt::UserRole + 2;

// Stores the node's three fields in column 0 under the roles above; NodeOf reads them back the
// same way.
QTreeWidgetItem* Item(TNode node, const std::string& text) {
  auto* item = new QTreeWidgetItem({ToQString(text)});
  item->setData(0, kKindRole, static_cast<int>(node.kind));
  item->setData(0, kNetworkRole, node.network);
  item->setData(0, kIndexRole, node.index);
  return item;
}

}  // namespace

QLineEdit* TServerLinksTree::NameEditor() const {
  // The delegate's editor is a child of the viewport, and only one node is
  // edited at a time.
  return Editing() ? viewport()->findChild<QLineEdit*>() : nullptr;
}

// commitData writes the editor's text into the item, which fires itemChanged and so reaches
// SetLinkName. closeEditor then ends the editing state. Nothing happens if no editor is open.
void TServerLinksTree::EndEdit(bool accept) {
  if (!Editing()) return;
  QWidget* editor = NameEditor();
  if (!editor) return;
  if (accept) commitData(editor);
  closeEditor(editor, QAbstractItemDelegate::NoHint);
}

TServerLinksDialog::TServerLinksDialog(TServerLinksForm& form, QWidget* parent) : QDialog(parent), form_(form) {
  setWindowTitle(ToQString("Collegamenti preferiti"));

  tree_ = new TServerLinksTree(this);
  tree_->setHeaderHidden(true);
  tree_->setMinimumSize(260, 300);
  // Names open for editing only with the edit key or a click on an already selected item, so a
  // plain click just selects. Only link items get the editable flag, in Rebuild.
  tree_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);

  auto* hint = new QLabel(ToQString("Aggiungere alla lista i canali in cui si entra piu' spesso e/o le persone "
                                    "con cui si vuole avere un collegamento rapido"),
                          this);
  hint->setWordWrap(true);

  pages_ = new QStackedWidget(this);
  // Page 0 is blank and is shown when the selection is not a link. Page 1 holds the link fields.
  // The order matches setCurrentIndex in ShowSelection.
  pages_->addWidget(new QWidget(pages_));
  auto* linkPage = new QWidget(pages_);
  target_ = new QLineEdit(linkPage);
  description_ = new QLineEdit(linkPage);
  auto* fields = new QFormLayout(linkPage);
  fields->setContentsMargins(0, 0, 0, 0);
  fields->addRow(ToQString("Canale o persona"), target_);
  fields->addRow(ToQString("Descrizione"), description_);
  pages_->addWidget(linkPage);

  newLink_ = new QPushButton(ToQString("Nuovo collegamento"), this);
  deleteLink_ = new QPushButton(ToQString("Elimina collegamento"), this);
  auto* linkButtons = new QHBoxLayout;
  linkButtons->addWidget(newLink_);
  linkButtons->addWidget(deleteLink_);
  linkButtons->addStretch(1);

  auto* right = new QVBoxLayout;
  right->addWidget(hint);
  right->addSpacing(8);
  right->addWidget(pages_);
  right->addLayout(linkButtons);
  right->addStretch(1);

  auto* ok = new QPushButton(ToQString("OK"), this);
  auto* cancel = new QPushButton(ToQString("Annulla"), this);
  ok->setDefault(true);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(ok);
  buttons->addWidget(cancel);

  auto* body = new QHBoxLayout;
  body->addWidget(tree_, 1);
  body->addLayout(right, 1);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(body);
  layout->addLayout(buttons);
  resize(620, 380);

  connect(ok, &QPushButton::clicked, this, &TServerLinksDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &TServerLinksDialog::reject);
  // Rebuild's clear and setCurrentItem also fire this signal. Without the filling_ guard, the
  // form's selection would be overwritten by items of a half-built tree.
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    if (filling_) return;
    form_.Select(NodeOf(item));
    ShowSelection();
  });
  // Only link items are passed on. Select comes first, so the name goes to the link that was
  // edited even if another item is current.
  connect(tree_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
    if (filling_) return;
    const TNode node = NodeOf(item);
    if (node.kind != TNodeKind::Link) return;
    form_.Select(node);
    form_.SetLinkName(FromQString(item->text(0)));
  });
  // textEdited fires only on typing, not on the setText calls in ShowSelection, so showing a link
  // never writes it back.
  connect(target_, &QLineEdit::textEdited, this, [this](const QString& text) { form_.SetLinkTarget(FromQString(text)); });
  connect(description_, &QLineEdit::textEdited, this,
          [this](const QString& text) { form_.SetLinkDescription(FromQString(text)); });
  // A name being typed is stored before the new link is made. After the rebuild, the new link's
  // name editor opens, if its item is found.
  connect(newLink_, &QPushButton::clicked, this, [this] {
    tree_->EndEdit(true);
    const TNode node = form_.NewLink();
    Rebuild();
    if (QTreeWidgetItem* item = ItemOf(node)) tree_->editItem(item);
  });
  // The typed name is dropped, since its link may be the one deleted.
  connect(deleteLink_, &QPushButton::clicked, this, [this] {
    tree_->EndEdit(false);
    form_.DeleteLink();
    Rebuild();
  });
  Rebuild();
}

bool TServerLinksDialog::Run() {
  // The dialog lives for the whole run, so the tree is refilled in case the table changed since it
  // was last shown.
  Rebuild();
  return exec() == QDialog::Accepted;
}

void TServerLinksDialog::accept() {
  // OK while a name is being typed only ends the typing.
  if (tree_->Editing()) {
    tree_->EndEdit(true);
    return;
  }
  // A failed save still closes the dialog, after the warning.
  if (!form_.Confirm())
    QMessageBox::warning(this, windowTitle(),
                         ToQString("Impossibile salvare i collegamenti preferiti nel file srv.dll."));
  QDialog::accept();
}

void TServerLinksDialog::reject() {
  if (tree_->Editing()) {
    tree_->EndEdit(false);
    return;
  }
  // The tree is refilled so it shows the table as Cancel left it.
  form_.Cancel();
  Rebuild();
  QDialog::reject();
}

void TServerLinksDialog::Rebuild() {
  filling_ = true;
  tree_->clear();
  const auto& nets = form_.Table().Networks();
  for (std::size_t n = 0; n < nets.size(); ++n) {
    const int network = static_cast<int>(n);
    // Network items carry index -1. Servers and links are each indexed from 0 in their own list;
    // for example, network 1's second link is {Link, 1, 1}.
    QTreeWidgetItem* root = Item({TNodeKind::Network, network, -1}, nets[n].name);
    for (std::size_t i = 0; i < nets[n].servers.size(); ++i)
      root->addChild(Item({TNodeKind::Server, network, static_cast<int>(i)}, nets[n].servers[i].name));
    for (std::size_t i = 0; i < nets[n].links.size(); ++i) {
      QTreeWidgetItem* link = Item({TNodeKind::Link, network, static_cast<int>(i)}, nets[n].links[i].name);
      link->setFlags(link->flags() | Qt::ItemIsEditable);
      root->addChild(link);
    }
    tree_->addTopLevelItem(root);
  }
  tree_->expandAll();
  // This runs while filling_ is still set, so the form's selection is not touched. If the node is
  // not found, ItemOf gives null and no item is current.
  tree_->setCurrentItem(ItemOf(form_.Selected()));
  filling_ = false;
  ShowSelection();
}

void TServerLinksDialog::ShowSelection() {
  const TLinkInfo* link = form_.SelectedLink();
  pages_->setCurrentIndex(link ? 1 : 0);
  target_->setText(link ? ToQString(link->target) : QString());
  description_->setText(link ? ToQString(link->description) : QString());
  target_->setEnabled(link != nullptr);
  description_->setEnabled(link != nullptr);
  deleteLink_->setEnabled(form_.CanDeleteLink());
  newLink_->setEnabled(form_.CanAddLink());
}

// Searches the two levels linearly, comparing whole nodes: each network item, then its children.
QTreeWidgetItem* TServerLinksDialog::ItemOf(TNode node) const {
  for (int n = 0; n < tree_->topLevelItemCount(); ++n) {
    QTreeWidgetItem* root = tree_->topLevelItem(n);
    if (NodeOf(root) == node) return root;
    for (int i = 0; i < root->childCount(); ++i)
      if (NodeOf(root->child(i)) == node) return root->child(i);
  }
  return nullptr;
}

// A null item gives a default-constructed node.
TNode TServerLinksDialog::NodeOf(const QTreeWidgetItem* item) const {
  if (!item) return {};
  return {static_cast<TNodeKind>(item->data(0, kKindRole).toInt()), item->data(0, kNetworkRole).toInt(),
          item->data(0, kIndexRole).toInt()};
}
