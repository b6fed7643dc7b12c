/*
 * Shows the reply to a who-is as a column of captioned, selectable plain-text rows, one per kRows
 * entry, plus an away line and an error panel that replaces them. The rows are found again by
 * object name: each value label carries its row name and each caption that name plus "Label",
 * which is how Value and Refresh reach them. TWhoIsForm drives everything: OnChanged repaints from
 * Fields, OnShowRequested brings the hidden dialog up through ShowQuietly, and OnAbandoned deletes
 * it. The destructor unhooks all three.
 */
#include "ui/dialogs/whois_dialog.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "ui/windows/formatted_label.h"
#include "ui/desktop/qt_text.h"
#include "ui/dialogs/quiet_dialog.h"

namespace {

struct TRow {
  const char* name;
  const char* caption;
};
// Value fields in the order they are shown.
constexpr TRow kRows[] = {{"UserName", "User:"},     {"HostName", "Host:"},    {"RealName", "Nome:"},
                          {"ServerInfo", "Server:"}, {"IRCOp", "IRCOp:"},     {"Channels", "Canali:"},
                          {"IdleTime", "Idle:"},     {"IdleSince", "Connesso:"}};

}  // namespace

TWhoIsDialog::TWhoIsDialog(QWidget* parent) : QDialog(parent) {
  // Deleted on close, so the parentless dialogs that Open makes need no owner.
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(ToQString(form_.Fields().caption));

  details_ = new QWidget(this);
  auto* grid = new QGridLayout(details_);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setColumnStretch(1, 1);
  int row = 0;
  for (const TRow& r : kRows) {
    auto* caption = new QLabel(ToQString(r.caption), details_);
    caption->setObjectName(QString::fromLatin1(r.name) + QStringLiteral("Label"));
    auto* value = new QLabel(details_);
    value->setObjectName(QString::fromLatin1(r.name));
    // Plain text, so that text from the server is shown as sent and not read as markup.
    value->setTextFormat(Qt::PlainText);
    value->setTextInteractionFlags(Qt::TextSelectableByMouse);
    value->setWordWrap(true);
    value->setMinimumWidth(300);
    grid->addWidget(caption, row, 0, Qt::AlignTop);
    grid->addWidget(value, row, 1);
    ++row;
  }
  awayLabel_ = new QLabel(ToQString("Away:"), details_);
  away_ = new TFormattedLabel(details_);
  grid->addWidget(awayLabel_, row, 0);
  grid->addWidget(away_, row, 1);

  error_ = new QLabel(this);
  error_->setTextFormat(Qt::PlainText);
  error_->setAlignment(Qt::AlignCenter);
  error_->setWordWrap(true);
  error_->setMinimumSize(300, 60);

  close_ = new QPushButton(ToQString("&Chiudi"), this);
  close_->setDefault(true);
  // close rather than accept, which with WA_DeleteOnClose ends the dialog.
  connect(close_, &QPushButton::clicked, this, &QDialog::close);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(close_);

  auto* layout = new QVBoxLayout(this);
  layout->addWidget(details_);
  layout->addWidget(error_);
  layout->addLayout(buttons);

  form_.OnChanged = [this] { Refresh(); };
  // The answer comes from the server, maybe while the user types on.
  form_.OnShowRequested = [this] { ShowQuietly(*this); };
  // Never answered: nothing will ever show it.
  form_.OnAbandoned = [this] { deleteLater(); };
  Refresh();
}

TWhoIsDialog::~TWhoIsDialog() {
  form_.OnChanged = nullptr;
  form_.OnShowRequested = nullptr;
  form_.OnAbandoned = nullptr;
}

// Null for a name that is not a kRows entry.
QLabel* TWhoIsDialog::Value(const char* name) const { return findChild<QLabel*>(QString::fromLatin1(name)); }

// Made hidden and parentless; ShowWhois starts the request, and the form later either shows the
// dialog or abandons it.
TWhoIsDialog* TWhoIsDialog::Open(TIRCServerLink& link, const std::string& nick) {
  auto* dialog = new TWhoIsDialog;
  dialog->Form().ShowWhois(link, nick);
  return dialog;
}

void TWhoIsDialog::showEvent(QShowEvent* event) {
  form_.SetVisible(true);
  QDialog::showEvent(event);
}

void TWhoIsDialog::hideEvent(QHideEvent* event) {
  form_.SetVisible(false);
  QDialog::hideEvent(event);
}

void TWhoIsDialog::Refresh() {
  const TWhoIsFields& f = form_.Fields();
  setWindowTitle(ToQString(f.caption));
  auto set = [this](const char* name, const std::string& text, bool shown) {
    Value(name)->setText(ToQString(text));
    Value(name)->setVisible(shown);
    findChild<QLabel*>(QString::fromLatin1(name) + QStringLiteral("Label"))->setVisible(shown);
  };
  set("UserName", f.userName, f.identityShown);
  set("HostName", f.hostName, f.identityShown);
  set("RealName", f.realName, f.identityShown);
  set("ServerInfo", f.serverInfo, f.serverShown);
  set("IRCOp", f.ircOp, f.ircOpShown);
  set("Channels", f.channels, f.channelsShown);
  set("IdleTime", f.idleTime, f.idleShown);
  set("IdleSince", f.idleSince, f.idleSinceShown);
  away_->SetText(f.awayText);
  away_->setVisible(f.awayShown);
  awayLabel_->setVisible(f.awayShown);
  // The server's refusal fills the dialog.
  error_->setText(ToQString(f.errorText));
  error_->setVisible(f.errorShown);
  details_->setVisible(!f.errorShown);
  close_->setEnabled(f.closeEnabled);
  // Rows come and go between answers, so the dialog is resized to what is visible.
  adjustSize();
}
