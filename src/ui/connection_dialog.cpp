/*
 * Shows the user's identity fields in a modal dialog and reports which of its three buttons ended
 * it. The nick and user-name fields pass every edit through the identity filters as it is typed.
 * Values copies the edited texts over the values the dialog was built with, so fields it does not
 * show pass through unchanged. RunConnectionDialog writes them back unless the result is Cancel.
 */
#include "ui/connection_dialog.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QValidator>
#include <QVBoxLayout>

#include "config/identity_filters.h"
#include "ui/qt_text.h"

namespace {

// Drops at the key what the identity filters refuse.
class TIdentityValidator : public QValidator {
 public:
  TIdentityValidator(bool nick, QObject* parent) : QValidator(parent), nick_(nick) {}
  // Never refuses: the text is replaced by its filtered form and the caret moves left by the count
  // dropped, so a refused key typed at position 5 gives pos 6, dropped 1, caret 5, clamped to the
  // text.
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

QLineEdit* Field(const std::string& value, QWidget* parent) {
  auto* edit = new QLineEdit(ToQString(value), parent);
  edit->setMinimumWidth(240);
  return edit;
}

}  // namespace

TSimplifiedConnectionForm::TSimplifiedConnectionForm(const TConnectionValues& values, bool canConnect,
                                                     QWidget* parent)
    : QDialog(parent), values_(values) {
  setWindowTitle(ToQString("Impostazioni di connessione"));
  // No close button: the dialog ends with one of its three buttons.
  setWindowFlags(Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint);
  firstNick_ = Field(values.firstNick, this);
  secondNick_ = Field(values.secondNick, this);
  userName_ = Field(values.userName, this);
  email_ = Field(values.email, this);
  realName_ = Field(values.realName, this);
  // The validators are parented to the dialog, which deletes them with itself.
  firstNick_->setValidator(new TIdentityValidator(true, this));
  secondNick_->setValidator(new TIdentityValidator(true, this));
  userName_->setValidator(new TIdentityValidator(false, this));

  auto* form = new QFormLayout;
  form->addRow(ToQString("Pseudonimo"), firstNick_);
  form->addRow(ToQString("Pseudonimo alternativo"), secondNick_);
  form->addRow(ToQString("ID utente"), userName_);
  form->addRow(ToQString("Indirizzo di posta elettronica"), email_);
  form->addRow(ToQString("Nome reale"), realName_);

  connect_ = new QPushButton(ToQString("Connetti"), this);
  ok_ = new QPushButton(ToQString("OK"), this);
  auto* cancel = new QPushButton(ToQString("Annulla"), this);
  // When no connection is possible, Connetti is disabled and OK becomes the default button.
  connect_->setEnabled(canConnect);
  connect_->setDefault(canConnect);
  ok_->setDefault(!canConnect);
  // result_ is set before closing, and it starts as Cancel, so a dialog ended any other way (Esc
  // rejects a QDialog) reports Cancel.
  auto finish = [this](TConnectionResult result) {
    result_ = result;
    if (result == TConnectionResult::Cancel) reject();
    else accept();
  };
  connect(connect_, &QPushButton::clicked, this, [finish] { finish(TConnectionResult::Connect); });
  connect(ok_, &QPushButton::clicked, this, [finish] { finish(TConnectionResult::Ok); });
  connect(cancel, &QPushButton::clicked, this, [finish] { finish(TConnectionResult::Cancel); });
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(connect_);
  buttons->addWidget(ok_);
  buttons->addWidget(cancel);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addLayout(buttons);
}

TConnectionValues TSimplifiedConnectionForm::Values() const {
  // Starts from the given values so the fields not shown keep what they had.
  TConnectionValues v = values_;
  v.firstNick = FromQString(firstNick_->text());
  v.secondNick = FromQString(secondNick_->text());
  v.userName = FromQString(userName_->text());
  v.email = FromQString(email_->text());
  v.realName = FromQString(realName_->text());
  return v;
}

TConnectionResult RunConnectionDialog(TConnectionValues& values, bool canConnect, QWidget* parent) {
  TSimplifiedConnectionForm dialog(values, canConnect, parent);
  dialog.exec();
  // Result, not exec's return value, tells the buttons apart, since both Connetti and OK accept.
  if (dialog.Result() != TConnectionResult::Cancel) values = dialog.Values();
  return dialog.Result();
}
