/*
 * Builds the connection-settings dialog over a TConnectionForm. Editing the address, port or TLS
 * box writes into the form at once, then shows what the form derived from it: the list row, the
 * TLS state, the login fields and the charset. The identity fields are read back only by
 * ReadFields, which runs before switching to another listed server and when finishing. The
 * password and SASL fields are saved into the form by KeepLoginFields before any change that may
 * swap them, and shown again by ShowLoginFields. Finish validates through the form's Problem.
 * RunConnectionDialog copies the form's values back to the caller unless the result is Cancel.
 */
#include "ui/dialogs/connection_dialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMessageBox>
#include <QPushButton>
#include <QValidator>
#include <QVBoxLayout>

#include "config/global_data.h"
#include "config/identity_filters.h"
#include "config/server_networks.h"
#include "ui/desktop/qt_text.h"

namespace {

// Drops at the key what the identity filters refuse.
class TIdentityValidator : public QValidator {
 public:
  // Rewrites the input to what the filter keeps, so the result is always Acceptable. The caret
  // moves back by the number of characters dropped: a 4-character input with the caret at 4 that
  // loses one character leaves the caret at 3. The caret is clamped to stay between 0 and the new
  // length.
  TIdentityValidator(bool nick, QObject* parent) : QValidator(parent), nick_(nick) {}
  State validate(QString& input, int& pos) const override {
    const std::string text = FromQString(input);
    const std::string kept = nick_ ? FilterNick(text) : FilterUserName(text);
    if (kept == text) return Acceptable;
    const int dropped = static_cast<int>(input.size()) - static_cast<int>(ToQString(kept).size());
    input = ToQString(kept);
    pos = std::max(0, std::min(static_cast<int>(input.size()), pos - dropped));
    return Acceptable;
  }

 private:
  bool nick_;
};

QLineEdit* Field(QWidget* parent) {
  auto* edit = new QLineEdit(parent);
  // A shared minimum width keeps the fields aligned. The port and SASL fields lower it afterwards.
  edit->setMinimumWidth(240);
  return edit;
}

}  // namespace

TConnectionDialogView::TConnectionDialogView(TConnectionForm& form, bool canConnect, bool simplified,
                                             QWidget* parent)
    : QDialog(parent), form_(form) {
  setWindowTitle(ToQString("Impostazioni di connessione"));
  // The simplified form has no close button: it ends with one of its three.
  if (simplified) setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);

  serverList_ = new QListWidget(this);
  for (const std::string& entry : form.Servers()) {
    auto* item = new QListWidgetItem(ToQString(ServerChoiceCaption(entry)), serverList_);
    // The list shows the caption, and the tooltip gives the address the entry stands for.
    item->setToolTip(ToQString(SplitServerChoice(entry).address));
  }
  serverList_->setMinimumHeight(140);
  address_ = Field(this);
  port_ = Field(this);
  address_->setToolTip(ToQString("Scegliere un server dall'elenco o scriverne l'indirizzo"));
  port_->setMinimumWidth(60);
  port_->setMaximumWidth(80);
  auto* where = new QHBoxLayout;
  where->addWidget(new QLabel(ToQString("Indirizzo"), this));
  where->addWidget(address_, 1);
  where->addWidget(new QLabel(ToQString("Porta"), this));
  where->addWidget(port_);
  secure_ = new QCheckBox(ToQString("Connessione sicura (TLS)"), this);
  secure_->setToolTip(ToQString("Mette o toglie il \"+\" davanti alla porta, come \"+6697\""));
  where->addWidget(secure_);
  // Typed as dots: the password is never shown, here or anywhere else.
  password_ = Field(this);
  password_->setEchoMode(QLineEdit::Password);
  password_->setToolTip(ToQString("Solo se il server la chiede; si invia prima di pseudonimo e ID utente"));
  // The SASL login under it, its password typed as dots too.
  saslAccount_ = Field(this);
  saslAccount_->setMinimumWidth(120);
  saslAccount_->setToolTip(ToQString("L'account registrato sulla rete, per l'accesso con SASL"));
  saslPassword_ = Field(this);
  saslPassword_->setMinimumWidth(120);
  saslPassword_->setEchoMode(QLineEdit::Password);
  saslPassword_->setToolTip(ToQString("La password dell'account"));
  saslRequired_ = new QCheckBox(ToQString("Solo con accesso (SASL)"), this);
  saslRequired_->setToolTip(ToQString("Se l'accesso non riesce, la connessione si chiude"));
  // Labels in one column, fields in the next: the account and its password
  // share a line, as address and port do above.
  auto* secret = new QGridLayout;
  secret->addWidget(new QLabel(ToQString("Password del server"), this), 0, 0);
  secret->addWidget(password_, 0, 1, 1, 3);
  secret->addWidget(new QLabel(ToQString("Account"), this), 1, 0);
  secret->addWidget(saslAccount_, 1, 1);
  secret->addWidget(new QLabel(ToQString("Password"), this), 1, 2);
  secret->addWidget(saslPassword_, 1, 3);
  secret->addWidget(saslRequired_, 2, 1, 1, 3);
  secret->setColumnStretch(1, 1);
  secret->setColumnStretch(3, 1);
  auto* serverBox = new QGroupBox(ToQString("Server"), this);
  auto* serverLayout = new QVBoxLayout(serverBox);
  serverLayout->addWidget(serverList_);
  serverLayout->addLayout(where);
  serverLayout->addLayout(secret);

  firstNick_ = Field(this);
  secondNick_ = Field(this);
  userName_ = Field(this);
  email_ = Field(this);
  realName_ = Field(this);
  // Both nicknames and the user name are filtered as they are typed. The e-mail and real name
  // accept anything.
  firstNick_->setValidator(new TIdentityValidator(true, this));
  secondNick_->setValidator(new TIdentityValidator(true, this));
  userName_->setValidator(new TIdentityValidator(false, this));
  auto* identity = new QFormLayout;
  identity->addRow(ToQString("Pseudonimo"), firstNick_);
  identity->addRow(ToQString("Pseudonimo alternativo"), secondNick_);
  identity->addRow(ToQString("ID utente"), userName_);
  identity->addRow(ToQString("Indirizzo di posta elettronica"), email_);
  identity->addRow(ToQString("Nome reale"), realName_);

  invisible_ = new QCheckBox(ToQString("Invisibile"), this);
  wallops_ = new QCheckBox(ToQString("Wallops"), this);
  serverMsg_ = new QCheckBox(ToQString("Ricevi messaggi del server"), this);
  auto* modes = new QHBoxLayout;
  modes->addWidget(invisible_);
  modes->addWidget(wallops_);
  modes->addWidget(serverMsg_);
  modes->addStretch(1);
  charset_ = new QComboBox(this);
  for (const std::string& name : TConnectionForm::Charsets()) charset_->addItem(ToQString(name));
  charset_->setToolTip(ToQString("Come la rete scelta codifica i caratteri accentati"));
  auto* charsetRow = new QHBoxLayout;
  charsetRow->addWidget(new QLabel(ToQString("Codifica"), this));
  charsetRow->addWidget(charset_);
  charsetRow->addStretch(1);
  doNotUse_ = new QCheckBox(ToQString("Non usare i parametri utente specifici della rete"), this);

  auto* userBox = new QGroupBox(ToQString("Utente"), this);
  auto* userLayout = new QVBoxLayout(userBox);
  userLayout->addLayout(identity);
  userLayout->addLayout(modes);
  userLayout->addLayout(charsetRow);
  userLayout->addWidget(doNotUse_);

  connect_ = new QPushButton(ToQString("Connetti"), this);
  ok_ = new QPushButton(ToQString("OK"), this);
  auto* cancel = new QPushButton(ToQString("Annulla"), this);
  // Connetti is usable and the default only when a connection can be made. Otherwise OK takes
  // Enter.
  connect_->setEnabled(canConnect);
  connect_->setDefault(canConnect);
  ok_->setDefault(!canConnect);
  // All three buttons go through Finish, which records which one ended the dialog.
  connect(connect_, &QPushButton::clicked, this, [this] { Finish(TConnectionResult::Connect); });
  connect(ok_, &QPushButton::clicked, this, [this] { Finish(TConnectionResult::Ok); });
  connect(cancel, &QPushButton::clicked, this, [this] { Finish(TConnectionResult::Cancel); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(connect_);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(serverBox);
  layout->addWidget(userBox);
  layout->addLayout(buttons);

  // The hidden widgets still get their values from ShowValues. ReadFields reads them back
  // unchanged, so the simplified form does not alter settings it does not show.
  if (simplified) {
    serverBox->hide();
    for (QWidget* w : {static_cast<QWidget*>(invisible_), static_cast<QWidget*>(wallops_),
                       static_cast<QWidget*>(serverMsg_), static_cast<QWidget*>(doNotUse_),
                       static_cast<QWidget*>(charset_)})
      w->hide();
    // The first item of the charset row is its "Codifica" label, hidden along with the combo box.
    charsetRow->itemAt(0)->widget()->hide();
    userBox->setTitle(QString());
    userBox->setFlat(true);
  }

  // Fills the widgets before any handler below is connected.
  ShowValues();
  // A typed server is used as typed: the list shows no entry unless it
  // names exactly that server.
  auto typed = [this] {
    // Blocked so that following the form's selection does not trigger the row handler, which would
    // call Choose.
    const QSignalBlocker block(serverList_);
    serverList_->setCurrentRow(form_.Selected());
    secure_->setChecked(form_.Secure());
    // Another network's server takes that network's password and login.
    ShowLoginFields();
    charset_->setCurrentText(ToQString(form_.values.charset));
    charset_->setEnabled(form_.CharsetSelectable());
  };
  connect(address_, &QLineEdit::textEdited, this, [this, typed](const QString& text) {
    // The login fields are saved before the address change, because the form may then replace them
    // with another network's values.
    KeepLoginFields();
    form_.SetAddress(FromQString(text));
    typed();
  });
  connect(port_, &QLineEdit::textEdited, this, [this, typed](const QString& text) {
    KeepLoginFields();
    form_.SetPort(FromQString(text));
    typed();
  });
  // The box writes the "+" into whichever field holds the port used.
  connect(secure_, &QCheckBox::clicked, this, [this, typed](bool checked) {
    KeepLoginFields();
    form_.SetSecure(checked);
    // setText does not emit textEdited, so writing back the fields with the "+" moved does not
    // call SetAddress or SetPort again.
    address_->setText(ToQString(form_.values.address));
    port_->setText(ToQString(form_.values.port));
    typed();
  });
  connect(serverList_, &QListWidget::currentRowChanged, this, [this](int row) {
    // A row of -1 means the current item was cleared. A row equal to the form's selection means
    // the form already points there, for example after typing. Neither is a new choice.
    if (row < 0 || row == form_.Selected()) return;
    // Saves what was typed into the form before it switches servers.
    ReadFields();
    form_.Choose(row);
    ShowValues();
  });
}

void TConnectionDialogView::ShowValues() {
  const TConnectionValues& v = form_.values;
  // Only the list needs blocking: setText emits no textEdited, and setChecked emits toggled, not
  // the clicked signal the TLS handler listens to.
  const QSignalBlocker block(serverList_);
  serverList_->setCurrentRow(form_.Selected());
  address_->setText(ToQString(v.address));
  port_->setText(ToQString(v.port));
  secure_->setChecked(form_.Secure());
  ShowLoginFields();
  firstNick_->setText(ToQString(v.firstNick));
  secondNick_->setText(ToQString(v.secondNick));
  userName_->setText(ToQString(v.userName));
  email_->setText(ToQString(v.email));
  realName_->setText(ToQString(v.realName));
  invisible_->setChecked(v.invisible);
  wallops_->setChecked(v.wallops);
  serverMsg_->setChecked(v.serverMsg);
  doNotUse_->setChecked(v.doNotUseNetworkParameters);
  charset_->setCurrentText(ToQString(v.charset));
  charset_->setEnabled(form_.CharsetSelectable());
}

void TConnectionDialogView::ReadFields() {
  // Address, port and TLS are absent because every edit of them has already reached the form.
  TConnectionValues& v = form_.values;
  v.firstNick = FromQString(firstNick_->text());
  v.secondNick = FromQString(secondNick_->text());
  v.userName = FromQString(userName_->text());
  v.email = FromQString(email_->text());
  v.realName = FromQString(realName_->text());
  v.invisible = invisible_->isChecked();
  v.wallops = wallops_->isChecked();
  v.serverMsg = serverMsg_->isChecked();
  v.doNotUseNetworkParameters = doNotUse_->isChecked();
  v.charset = FromQString(charset_->currentText());
  KeepLoginFields();
}

void TConnectionDialogView::ShowLoginFields() {
  const TConnectionValues& v = form_.values;
  password_->setText(ToQString(v.password));
  saslAccount_->setText(ToQString(v.saslAccount));
  saslPassword_->setText(ToQString(v.saslPassword));
  saslRequired_->setChecked(v.saslRequired);
}

void TConnectionDialogView::KeepLoginFields() {
  TConnectionValues& v = form_.values;
  v.password = FromQString(password_->text());
  v.saslAccount = FromQString(saslAccount_->text());
  v.saslPassword = FromQString(saslPassword_->text());
  v.saslRequired = saslRequired_->isChecked();
}

void TConnectionDialogView::Finish(TConnectionResult result) {
  // Recorded even when validation fails below. The dialog then stays open and a later button
  // overwrites it.
  result_ = result;
  if (result == TConnectionResult::Cancel) {
    // Cancel skips ReadFields. On Cancel, RunConnectionDialog does not copy the form back either.
    reject();
    return;
  }
  ReadFields();
  const std::string problem = form_.Problem();
  if (!problem.empty()) {
    // The dialog stays open after the warning so the values can be corrected.
    QMessageBox::warning(this, windowTitle(), ToQString(problem));
    // The simplified form has no server fields to correct: the full one is
    // the only way, and it is what "Impostazioni di connessione" opens.
    if (address_->isVisible()) address_->setFocus();
    return;
  }
  accept();
}

TConnectionResult RunConnectionDialog(TConnectionValues& values, bool canConnect, bool simplified, QWidget* parent) {
  TConnectionForm form(GlobalData().Networks());
  form.Fill(values);
  TConnectionDialogView dialog(form, canConnect, simplified, parent);
  dialog.exec();
  // The caller's values change on OK and Connetti alike. The caller tells them apart by the
  // returned result.
  if (dialog.Result() != TConnectionResult::Cancel) values = form.values;
  return dialog.Result();
}
