/*
 * Shows an invitation as one line of text, the inviter and the channel in bold around a fixed
 * phrase, with a default "Entra" that accepts and "Chiudi" that rejects. If the user does nothing,
 * a single-shot timer rejects the dialog after TInviteNotice::kLifetimeMs. AskInviteJoin passes
 * TInviteNotice::AskInviteJoin a callback that builds a parentless dialog and runs it through
 * ExecQuietly. Whether a notice is shown at all is up to TInviteNotice, and the answer is true
 * only when the dialog was accepted.
 */
#include "ui/dialogs/invite_notice_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include "dialogs/invite_notice.h"
#include "ui/desktop/qt_text.h"
#include "ui/dialogs/quiet_dialog.h"

namespace {

QLabel* Bold(const std::string& text, QWidget* parent) {
  auto* label = new QLabel(ToQString(text), parent);
  // Plain text, because the nick and the channel come from the network and must not be read as
  // rich-text markup.
  label->setTextFormat(Qt::PlainText);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

}  // namespace

TInviteNoticeDialog::TInviteNoticeDialog(const std::string& nick, const std::string& channel, QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(ToQString("Notifica invito"));
  auto* text = new QHBoxLayout;
  text->setSpacing(6);
  text->addWidget(Bold(nick, this));
  text->addWidget(new QLabel(ToQString("ti invita sul canale"), this));
  text->addWidget(Bold(channel, this));
  text->addStretch(1);

  join_ = new QPushButton(ToQString("Entra"), this);
  auto* close = new QPushButton(ToQString("Chiudi"), this);
  // Enter presses "Entra", so the default answer is to join.
  join_->setDefault(true);
  connect(join_, &QPushButton::clicked, this, &QDialog::accept);
  connect(close, &QPushButton::clicked, this, &QDialog::reject);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(join_);
  buttons->addWidget(close);

  auto* layout = new QVBoxLayout(this);
  layout->setSpacing(14);
  layout->addLayout(text);
  layout->addLayout(buttons);
  setMinimumWidth(340);
  // The dialog is the timer's context, so the timer cannot fire once the dialog is destroyed.
  // Rejecting on timeout gives the same false answer as "Chiudi".
  QTimer::singleShot(TInviteNotice::kLifetimeMs, this, &QDialog::reject);
}

bool AskInviteJoin(const std::string& nick, const std::string& channel, QWidget* parent) {
  // An invitation arrives while the user may be typing: it is offered
  // without taking the keyboard, and stands on its own (no parent window
  // that could close while it waits).
  return TInviteNotice::AskInviteJoin(nick, channel, [](const std::string& n, const std::string& c) {
    TInviteNoticeDialog dialog(n, c);
    return ExecQuietly(dialog) == QDialog::Accepted;
  });
}
