/*
 * Shows and edits the favourite-links table of a TServerLinksForm through a tree of networks,
 * servers and links, with a stack of pages beside it. Each tree item carries its form node (kind,
 * network, index) in data roles, and NodeOf and ItemOf convert between items and nodes. Field
 * edits go straight to the form as they are typed. Rebuild redraws the whole tree from the form's
 * table, and ShowSelection refills the page of the form's selected node. The filling_ flag marks
 * updates made by the code, so that handlers do not write them back to the form. OK asks the form
 * for a Problem and then a Confirm, while Annulla calls Cancel, and both first end any running
 * name edit.
 */
#include "ui/dialogs/server_links_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QMessageBox>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QStackedWidget>
#include <QStyle>
#include <QVBoxLayout>

#include "config/server_networks.h"
#include "ui/desktop/qt_text.h"

namespace {

using TNode = TServerLinksForm::TNode;
using TNodeKind = TServerLinksForm::TNodeKind;

// Where an item stands in the table: kind, network, index.
constexpr int kKindRole = Qt::UserRole;
// The roles sit above Qt::UserRole so they never clash with the item's display data.
constexpr int kNetworkRole = Qt::UserRole + 1;
// A network node stores -1 here, as Rebuild builds it.
constexpr int kIndexRole = Qt::UserRole + 2;

// The item is made without a parent; it belongs to the tree once it is added as a top-level item
// or as a child.
QTreeWidgetItem* Item(TNode node, const std::string& text) {
  auto* item = new QTreeWidgetItem({ToQString(text)});
  item->setData(0, kKindRole, static_cast<int>(node.kind));
  item->setData(0, kNetworkRole, node.network);
  item->setData(0, kIndexRole, node.index);
  return item;
}

}  // namespace

QLineEdit* TServerLinksTree::NameEditor() const {
  // The editor of the node being edited; an earlier one may still be a child
  // of the viewport, waiting to be deleted.
  return Editing() ? qobject_cast<QLineEdit*>(indexWidget(currentIndex())) : nullptr;
}

// commitData writes the typed text into the item, which fires itemChanged and so the rename
// handler; without accept, closeEditor alone drops the text.
void TServerLinksTree::EndEdit(bool accept) {
  if (!Editing()) return;
  QWidget* editor = NameEditor();
  if (!editor) return;
  if (accept) commitData(editor);
  closeEditor(editor, QAbstractItemDelegate::NoHint);
}

namespace {

// The values must follow the order of addWidget in the constructor: blank page, link page, network
// page, server page.
enum TPage { kEmptyPage, kLinkPage, kNetworkPage, kServerPage };

// Each field is parented to its page, so it is deleted with it.
QLineEdit* PageField(QWidget* page) {
  auto* edit = new QLineEdit(page);
  edit->setMinimumWidth(200);
  return edit;
}

}  // namespace

QWidget* TServerLinksDialog::MakeNetworkPage() {
  auto* page = new QWidget(pages_);
  firstNick_ = PageField(page);
  secondNick_ = PageField(page);
  userName_ = PageField(page);
  realName_ = PageField(page);
  email_ = PageField(page);
  // Typed as dots, like every password field.
  password_ = PageField(page);
  password_->setEchoMode(QLineEdit::Password);
  password_->setToolTip(ToQString("Solo se i server della rete la chiedono"));
  // The SASL login: the account and its password (dots again), and whether
  // the network takes only logged-in users.
  saslAccount_ = PageField(page);
  saslAccount_->setToolTip(ToQString("L'account registrato sulla rete, per l'accesso con SASL"));
  saslPassword_ = PageField(page);
  saslPassword_->setEchoMode(QLineEdit::Password);
  saslPassword_->setToolTip(ToQString("La password dell'account"));
  saslRequired_ = new QCheckBox(ToQString("Solo con accesso (SASL)"), page);
  saslRequired_->setToolTip(ToQString("Se l'accesso non riesce, la connessione si chiude"));
  // The path is kept as given; the file itself is read only by the link.
  certificate_ = PageField(page);
  certificate_->setToolTip(ToQString("Un file PEM con certificato e chiave, per i server sicuri della rete"));
  browseCertificate_ = new QPushButton(ToQString("Sfoglia..."), page);
  // Not auto-default, so Return in a field of this page never opens the file chooser.
  browseCertificate_->setAutoDefault(false);
  auto* certificateRow = new QHBoxLayout;
  certificateRow->addWidget(certificate_, 1);
  certificateRow->addWidget(browseCertificate_);
  // One entry a line; a few lines show, more scroll.
  auto lines = [page](const char* placeholder, const char* hint) {
    auto* edit = new QPlainTextEdit(page);
    edit->setPlaceholderText(ToQString(placeholder));
    edit->setToolTip(ToQString(hint));
    edit->setTabChangesFocus(true);
    // Three lines plus 12 pixels of frame and margin: with a line spacing of 16 the box is 60
    // pixels high.
    edit->setFixedHeight(edit->fontMetrics().lineSpacing() * 3 + 12);
    return edit;
  };
  autoJoin_ = lines("#canale chiave",
                    "Un canale per riga, con la chiave dopo uno spazio se ne ha una: "
                    "vi si entra a ogni connessione, senza la \"Lista canali\"");
  commands_ = lines("/mode pseudonimo +x",
                    "Un comando per riga, eseguiti in quest'ordine a ogni connessione, "
                    "dopo il messaggio del giorno e prima di entrare nei canali");
  invisible_ = new QCheckBox(ToQString("Invisibile"), page);
  wallops_ = new QCheckBox(ToQString("Wallops"), page);
  serverMsg_ = new QCheckBox(ToQString("Ricevi messaggi del server"), page);
  auto* fields = new QFormLayout(page);
  fields->setContentsMargins(0, 0, 0, 0);
  fields->addRow(ToQString("Pseudonimo"), firstNick_);
  fields->addRow(ToQString("Pseudonimo alternativo"), secondNick_);
  fields->addRow(ToQString("ID utente"), userName_);
  fields->addRow(ToQString("Nome reale"), realName_);
  fields->addRow(ToQString("Indirizzo di posta elettronica"), email_);
  fields->addRow(ToQString("Password del server"), password_);
  fields->addRow(ToQString("Account"), saslAccount_);
  fields->addRow(ToQString("Password"), saslPassword_);
  fields->addRow(QString(), saslRequired_);
  fields->addRow(ToQString("Certificato client (PEM)"), certificateRow);
  fields->addRow(ToQString("Canali da aprire"), autoJoin_);
  fields->addRow(ToQString("Comandi alla connessione"), commands_);
  fields->addRow(invisible_);
  fields->addRow(wallops_);
  fields->addRow(serverMsg_);
  // The five identity fields and three boxes all go through NetworkFieldsEdited, which sends them
  // together as one TNetParameters; the other fields each have their own setter.
  for (QLineEdit* edit : {firstNick_, secondNick_, userName_, realName_, email_})
    connect(edit, &QLineEdit::textEdited, this, [this] { NetworkFieldsEdited(); });
  // clicked is not emitted by setChecked, so ShowSelection's refills never arrive here.
  for (QCheckBox* box : {invisible_, wallops_, serverMsg_})
    connect(box, &QCheckBox::clicked, this, [this] { NetworkFieldsEdited(); });
  // textEdited is emitted only for typing, not for setText.
  connect(password_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (!filling_) form_.SetNetworkPassword(FromQString(text));
  });
  connect(saslAccount_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (!filling_) form_.SetNetworkSaslAccount(FromQString(text));
  });
  connect(saslPassword_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (!filling_) form_.SetNetworkSaslPassword(FromQString(text));
  });
  connect(saslRequired_, &QCheckBox::clicked, this, [this](bool checked) {
    if (!filling_) form_.SetNetworkSaslRequired(checked);
  });
  connect(certificate_, &QLineEdit::textEdited, this, [this](const QString& text) {
    if (!filling_) form_.SetNetworkClientCertificate(FromQString(text));
  });
  connect(browseCertificate_, &QPushButton::clicked, this, [this] {
    const QString chosen = QFileDialog::getOpenFileName(
        this, ToQString("Certificato client (PEM)"), certificate_->text(),
        ToQString("Certificati PEM (*.pem *.crt *.key);;Tutti i file (*)"));
    // A cancelled chooser returns an empty string and leaves both the field and the form as they
    // were.
    if (chosen.isEmpty()) return;
    certificate_->setText(chosen);
    // The form is told directly, because setText does not emit textEdited.
    form_.SetNetworkClientCertificate(FromQString(chosen));
  });
  // Unlike textEdited, textChanged also fires on setPlainText, so filling_ is what keeps
  // ShowSelection's refill from writing back to the form.
  connect(autoJoin_, &QPlainTextEdit::textChanged, this, [this] {
    if (!filling_) form_.SetNetworkAutoJoin(FromQString(autoJoin_->toPlainText()));
  });
  connect(commands_, &QPlainTextEdit::textChanged, this, [this] {
    if (!filling_) form_.SetNetworkCommands(FromQString(commands_->toPlainText()));
  });
  return page;
}

QWidget* TServerLinksDialog::MakeServerPage() {
  auto* page = new QWidget(pages_);
  serverAddress_ = PageField(page);
  serverPort_ = PageField(page);
  // Room for "+65535", with the box beside it.
  serverPort_->setMinimumWidth(60);
  serverPort_->setMaximumWidth(90);
  serverSecure_ = new QCheckBox(ToQString("Connessione sicura (TLS)"), page);
  auto* portRow = new QHBoxLayout;
  portRow->addWidget(serverPort_);
  portRow->addWidget(serverSecure_);
  portRow->addStretch(1);
  auto* fields = new QFormLayout(page);
  fields->setContentsMargins(0, 0, 0, 0);
  fields->addRow(ToQString("Indirizzo"), serverAddress_);
  fields->addRow(ToQString("Porta"), portRow);
  connect(serverAddress_, &QLineEdit::textEdited, this, [this](const QString& text) {
    // The form is updated before the box, so the box shows the security that the form reads from
    // the address and port just typed.
    form_.SetServerAddress(FromQString(text));
    serverSecure_->setChecked(form_.ServerSecure());
  });
  connect(serverPort_, &QLineEdit::textEdited, this, [this](const QString& text) {
    form_.SetServerPort(FromQString(text));
    serverSecure_->setChecked(form_.ServerSecure());
  });
  // The "+" goes into whichever field holds the port used.
  connect(serverSecure_, &QCheckBox::clicked, this, [this](bool checked) {
    // The form rewrites the selected server's address and port, and both fields are refilled from
    // it; setText emits no textEdited, so this does not loop.
    form_.SetServerSecure(checked);
    if (const TServerInfo* server = form_.SelectedServer()) {
      serverAddress_->setText(ToQString(server->address));
      serverPort_->setText(ToQString(server->port));
    }
  });
  return page;
}

void TServerLinksDialog::NetworkFieldsEdited() {
  // Skipped while the page is being refilled, since every field would otherwise send a half-filled
  // set.
  if (filling_) return;
  TNetParameters p;
  p.firstNick = FromQString(firstNick_->text());
  p.secondNick = FromQString(secondNick_->text());
  p.userName = FromQString(userName_->text());
  p.realName = FromQString(realName_->text());
  p.email = FromQString(email_->text());
  p.invisible = invisible_->isChecked();
  p.wallops = wallops_->isChecked();
  p.serverMsg = serverMsg_->isChecked();
  form_.SetNetworkParameters(p);
}

void TServerLinksDialog::AddAndEdit(TNode node) {
  // The tree is rebuilt first so that the new node has an item; if no item matches the node,
  // nothing is edited.
  Rebuild();
  if (QTreeWidgetItem* item = ItemOf(node)) tree_->editItem(item);
}

TServerLinksDialog::TServerLinksDialog(TServerLinksForm& form, QWidget* parent) : QDialog(parent), form_(form) {
  setWindowTitle(ToQString("Collegamenti preferiti"));

  tree_ = new TServerLinksTree(this);
  tree_->setHeaderHidden(true);
  tree_->setMinimumSize(260, 340);
  // Editing starts with the edit key or a click on an item that is already selected; a
  // double-click does not start it.
  tree_->setEditTriggers(QAbstractItemView::EditKeyPressed | QAbstractItemView::SelectedClicked);

  auto* hint = new QLabel(ToQString("Aggiungere alla lista i canali in cui si entra piu' spesso e/o le persone "
                                    "con cui si vuole avere un collegamento rapido"),
                          this);
  hint->setWordWrap(true);
  auto* serverHint = new QLabel(ToQString("Un server che non è nell'elenco si aggiunge con \"Nuovo server\" "
                                          "(o \"Nuova rete\"), scrivendone indirizzo e porta."),
                                this);
  serverHint->setWordWrap(true);

  pages_ = new QStackedWidget(this);
  // The blank page comes first, at kEmptyPage, shown when nothing with a page is selected.
  pages_->addWidget(new QWidget(pages_));
  auto* linkPage = new QWidget(pages_);
  target_ = new QLineEdit(linkPage);
  description_ = new QLineEdit(linkPage);
  auto* fields = new QFormLayout(linkPage);
  fields->setContentsMargins(0, 0, 0, 0);
  fields->addRow(ToQString("Canale o persona"), target_);
  fields->addRow(ToQString("Descrizione"), description_);
  pages_->addWidget(linkPage);
  pages_->addWidget(MakeNetworkPage());
  pages_->addWidget(MakeServerPage());

  newNetwork_ = new QPushButton(ToQString("Nuova rete"), this);
  deleteNetwork_ = new QPushButton(ToQString("Elimina rete"), this);
  newServer_ = new QPushButton(ToQString("Nuovo server"), this);
  deleteServer_ = new QPushButton(ToQString("Elimina server"), this);
  newLink_ = new QPushButton(ToQString("Nuovo collegamento"), this);
  deleteLink_ = new QPushButton(ToQString("Elimina collegamento"), this);
  // Every button of the page is a plain one: Return in a field is OK.
  for (QPushButton* b : {newNetwork_, deleteNetwork_, newServer_, deleteServer_, newLink_, deleteLink_})
    b->setAutoDefault(false);
  auto* nodeButtons = new QGridLayout;
  nodeButtons->addWidget(newNetwork_, 0, 0);
  nodeButtons->addWidget(deleteNetwork_, 0, 1);
  nodeButtons->addWidget(newServer_, 1, 0);
  nodeButtons->addWidget(deleteServer_, 1, 1);
  nodeButtons->addWidget(newLink_, 2, 0);
  nodeButtons->addWidget(deleteLink_, 2, 1);
  nodeButtons->setColumnStretch(2, 1);

  auto* right = new QVBoxLayout;
  right->addWidget(hint);
  right->addWidget(serverHint);
  right->addSpacing(8);
  right->addWidget(pages_);
  right->addStretch(1);
  right->addLayout(nodeButtons);

  auto* ok = new QPushButton(ToQString("OK"), this);
  auto* cancel = new QPushButton(ToQString("Annulla"), this);
  // Return in a field presses OK, and accept then only ends a running name edit before anything
  // else.
  ok->setDefault(true);
  cancel->setAutoDefault(false);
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
  resize(700, 620);

  connect(ok, &QPushButton::clicked, this, &TServerLinksDialog::accept);
  connect(cancel, &QPushButton::clicked, this, &TServerLinksDialog::reject);
  connect(tree_, &QTreeWidget::currentItemChanged, this, [this](QTreeWidgetItem* item) {
    // The signal also fires while Rebuild clears and refills the tree; filling_ keeps those
    // changes away from the form's selection.
    if (filling_) return;
    form_.Select(NodeOf(item));
    ShowSelection();
  });
  connect(tree_, &QTreeWidget::itemChanged, this, [this](QTreeWidgetItem* item) {
    if (filling_) return;
    const TNode node = NodeOf(item);
    const std::string typed = FromQString(item->text(0));
    // Rename reports whether the typed name was kept.
    const bool kept = form_.Rename(node, typed);
    {
      // The name as the table keeps it: trimmed, without bars, or the old one.
      const QSignalBlocker block(tree_);
      item->setText(0, ToQString(form_.NodeText(node)));
    }
    // The refusal is asked for only when the name was not kept; if it comes back empty, no warning
    // is shown.
    const std::string refusal = kept ? "" : TServerLinksForm::NameRefusal(node, typed);
    if (!refusal.empty()) QMessageBox::warning(this, windowTitle(), ToQString(refusal));
  });
  connect(target_, &QLineEdit::textEdited, this, [this](const QString& text) { form_.SetLinkTarget(FromQString(text)); });
  connect(description_, &QLineEdit::textEdited, this,
          [this](const QString& text) { form_.SetLinkDescription(FromQString(text)); });
  connect(newNetwork_, &QPushButton::clicked, this, [this] {
    // A pending name is committed before a node is added, but dropped (EndEdit(false)) before
    // anything is deleted.
    tree_->EndEdit(true);
    AddAndEdit(form_.NewNetwork());
  });
  connect(deleteNetwork_, &QPushButton::clicked, this, [this] {
    tree_->EndEdit(false);
    const TNetInfo* net = form_.SelectedNetwork();
    if (!net) return;
    // No is the default answer, so Return does not delete the network.
    const auto answer = QMessageBox::question(
        this, windowTitle(),
        ToQString("Eliminare la rete \"" + net->name + "\" con i suoi server e i suoi collegamenti?"),
        QMessageBox::Yes | QMessageBox::No, QMessageBox::No);
    if (answer != QMessageBox::Yes) return;
    // The form deletes its selected network; Rebuild then redraws the tree without it.
    form_.DeleteNetwork();
    Rebuild();
  });
  connect(newServer_, &QPushButton::clicked, this, [this] {
    tree_->EndEdit(true);
    AddAndEdit(form_.NewServer());
  });
  connect(deleteServer_, &QPushButton::clicked, this, [this] {
    tree_->EndEdit(false);
    form_.DeleteServer();
    Rebuild();
  });
  connect(newLink_, &QPushButton::clicked, this, [this] {
    tree_->EndEdit(true);
    AddAndEdit(form_.NewLink());
  });
  connect(deleteLink_, &QPushButton::clicked, this, [this] {
    tree_->EndEdit(false);
    form_.DeleteLink();
    Rebuild();
  });
  // The first fill, so the dialog is complete before Run is ever called.
  Rebuild();
}

bool TServerLinksDialog::Run() {
  // The kept dialog is redrawn so that changes made to the table since the last showing appear.
  Rebuild();
  return exec() == QDialog::Accepted;
}

void TServerLinksDialog::accept() {
  // OK while a name is being typed only ends the typing.
  if (tree_->Editing()) {
    tree_->EndEdit(true);
    return;
  }
  // A non-empty problem keeps the dialog open; the tree is redrawn before the warning so that it
  // shows the form's current selection.
  const std::string problem = form_.Problem();
  if (!problem.empty()) {
    Rebuild();
    QMessageBox::warning(this, windowTitle(), ToQString(problem));
    return;
  }
  // A failed save only warns: the dialog still closes as accepted.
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
  // The form restores its table, and the tree is redrawn to match before the kept dialog hides.
  form_.Cancel();
  Rebuild();
  QDialog::reject();
}

void TServerLinksDialog::Rebuild() {
  // Set for the whole refill: clear, addTopLevelItem and setCurrentItem all emit signals that the
  // handlers must ignore.
  filling_ = true;
  tree_->clear();
  const auto& nets = form_.Table().Networks();
  for (std::size_t n = 0; n < nets.size(); ++n) {
    const int network = static_cast<int>(n);
    // A glyph for each kind, so servers and favourite links are told apart.
    QTreeWidgetItem* root = Item({TNodeKind::Network, network, -1}, nets[n].name);
    root->setIcon(0, style()->standardIcon(QStyle::SP_DirIcon));
    root->setFlags(root->flags() | Qt::ItemIsEditable);
    for (std::size_t i = 0; i < nets[n].servers.size(); ++i) {
      QTreeWidgetItem* server = Item({TNodeKind::Server, network, static_cast<int>(i)}, nets[n].servers[i].name);
      server->setFlags(server->flags() | Qt::ItemIsEditable);
      server->setIcon(0, style()->standardIcon(QStyle::SP_DriveNetIcon));
      server->setToolTip(0, ToQString(ServerWhere(nets[n].servers[i].address, nets[n].servers[i].port)));
      root->addChild(server);
    }
    for (std::size_t i = 0; i < nets[n].links.size(); ++i) {
      QTreeWidgetItem* link = Item({TNodeKind::Link, network, static_cast<int>(i)}, nets[n].links[i].name);
      link->setFlags(link->flags() | Qt::ItemIsEditable);
      link->setIcon(0, style()->standardIcon(QStyle::SP_FileLinkIcon));
      root->addChild(link);
    }
    tree_->addTopLevelItem(root);
  }
  tree_->expandAll();
  // If the form's selected node has no item, ItemOf gives null and nothing is current.
  tree_->setCurrentItem(ItemOf(form_.Selected()));
  filling_ = false;
  // Called after filling_ is reset, so that it saves and restores false.
  ShowSelection();
}

void TServerLinksDialog::ShowSelection() {
  const TLinkInfo* link = form_.SelectedLink();
  const TServerInfo* server = form_.SelectedServer();
  // The order link, then server, then network chooses the page; the network page appears only when
  // the form says it is shown.
  const TNetInfo* net = form_.NetworkPageShown() ? form_.SelectedNetwork() : nullptr;
  pages_->setCurrentIndex(link ? kLinkPage : server ? kServerPage : net ? kNetworkPage : kEmptyPage);
  // The old value is saved and restored rather than reset to false, so that a call made while
  // filling_ is already set leaves it set.
  const bool filling = filling_;
  filling_ = true;
  serverAddress_->setText(server ? ToQString(server->address) : QString());
  serverPort_->setText(server ? ToQString(server->port) : QString());
  serverSecure_->setChecked(form_.ServerSecure());
  // With no network, a default TNetParameters clears every identity field and box.
  const TNetParameters p = net ? net->parameters : TNetParameters();
  firstNick_->setText(ToQString(p.firstNick));
  secondNick_->setText(ToQString(p.secondNick));
  userName_->setText(ToQString(p.userName));
  realName_->setText(ToQString(p.realName));
  email_->setText(ToQString(p.email));
  password_->setText(net ? ToQString(net->password) : QString());
  saslAccount_->setText(net ? ToQString(net->saslAccount) : QString());
  saslPassword_->setText(net ? ToQString(net->saslPassword) : QString());
  saslRequired_->setChecked(net && net->saslRequired);
  certificate_->setText(net ? ToQString(net->clientCertificate) : QString());
  autoJoin_->setPlainText(net ? ToQString(TServerLinksForm::AutoJoinLines(*net)) : QString());
  commands_->setPlainText(net ? ToQString(TServerLinksForm::CommandLines(*net)) : QString());
  invisible_->setChecked(p.invisible);
  wallops_->setChecked(p.wallops);
  serverMsg_->setChecked(p.serverMsg);
  filling_ = filling;
  // Each button follows the form's rule for the current selection.
  deleteNetwork_->setEnabled(form_.CanDeleteNetwork());
  newServer_->setEnabled(form_.CanAddServer());
  deleteServer_->setEnabled(form_.CanDeleteServer());
  target_->setText(link ? ToQString(link->target) : QString());
  description_->setText(link ? ToQString(link->description) : QString());
  target_->setEnabled(link != nullptr);
  description_->setEnabled(link != nullptr);
  deleteLink_->setEnabled(form_.CanDeleteLink());
  newLink_->setEnabled(form_.CanAddLink());
}

// Searches the top-level items and then their children, checking each one in turn; returns null
// when no item holds the node.
QTreeWidgetItem* TServerLinksDialog::ItemOf(TNode node) const {
  for (int n = 0; n < tree_->topLevelItemCount(); ++n) {
    QTreeWidgetItem* root = tree_->topLevelItem(n);
    if (NodeOf(root) == node) return root;
    for (int i = 0; i < root->childCount(); ++i)
      if (NodeOf(root->child(i)) == node) return root->child(i);
  }
  return nullptr;
}

TNode TServerLinksDialog::NodeOf(const QTreeWidgetItem* item) const {
  // A null item, as when the current item is cleared, gives a default TNode.
  if (!item) return {};
  return {static_cast<TNodeKind>(item->data(0, kKindRole).toInt()), item->data(0, kNetworkRole).toInt(),
          item->data(0, kIndexRole).toInt()};
}
