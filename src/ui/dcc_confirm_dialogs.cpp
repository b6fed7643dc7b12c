/*
 * Builds the confirmation dialogs for incoming DCC offers. Helper labels use plain text, so
 * network names are never read as markup. The file dialog owns its countdown and a one-second
 * timer: each tick either rejects the dialog when time is up or rewrites the countdown line.
 * Browse pauses the countdown while the folder browser is open and keeps the folder with a
 * trailing slash. The chat and conference dialogs share TAcceptDCCPeerForm, have no countdown, and
 * differ only in caption and question.
 */
#include "ui/dcc_confirm_dialogs.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "config/home.h"
#include "ui/qt_text.h"

namespace {

// Plain text format keeps network text from being read as rich text; bold is the only styling.
QLabel* Bold(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  QFont font = label->font();
  font.setBold(true);
  label->setFont(font);
  return label;
}

QLabel* Plain(const QString& text, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  return label;
}

// The nick, and « ( user@host )» with the address as its hint.
QHBoxLayout* PeerRow(const TDccPeer& peer, QWidget* parent) {
  auto* row = new QHBoxLayout;
  row->addWidget(Bold(ToQString(peer.nick), parent));
  QLabel* where = Plain(ToQString(" ( " + peer.userHost + " )"), parent);
  where->setToolTip(ToQString(peer.dottedAddress));
  row->addWidget(where);
  row->addStretch(1);
  return row;
}

// Singular only for exactly one: 1 gives "... 1 secondo", 5 gives "... 5 secondi".
QString SecondsLeftText(int seconds) {
  return ToQString("Rifiuto automatico fra " + std::to_string(seconds) + (seconds == 1 ? " secondo" : " secondi"));
}

}  // namespace

TAcceptDCCSendForm::TAcceptDCCSendForm(const TDccFileQuestion& question, QWidget* parent)
    : QDialog(parent), folder_(WithSlash(question.folder)), countdown_(question.timedCancel, question.cancelSeconds) {
  setWindowTitle(ToQString("Conferma DCC file"));
  chooseFolder = [this](const QString& start) {
    return QFileDialog::getExistingDirectory(this, ToQString("Scegli la cartella di destinazione"), start);
  };

  auto* facts = new QGridLayout;
  facts->setHorizontalSpacing(8);
  QLabel* file = Bold(ToQString(question.fileName), this);
  // The tooltip shows the full offered name even when the label is cut short.
  file->setToolTip(PlainToolTip(question.fileName));
  facts->addWidget(Plain(ToQString("ti vuole spedire il file"), this), 0, 0);
  facts->addWidget(file, 0, 1);
  facts->addWidget(Plain(ToQString("della dimensione di"), this), 1, 0);
  facts->addWidget(Bold(ToQString(std::to_string(question.kilobytes) + " Kbytes"), this), 1, 1);
  facts->addWidget(Plain(ToQString("da salvare in"), this), 2, 0);
  folderLabel_ = Bold(QString(), this);
  facts->addWidget(folderLabel_, 2, 1);
  facts->setColumnStretch(1, 1);

  auto* buttons = new QDialogButtonBox(this);
  accept_ = buttons->addButton(ToQString("Accetta"), QDialogButtonBox::AcceptRole);
  decline_ = buttons->addButton(ToQString("No"), QDialogButtonBox::RejectRole);
  browse_ = buttons->addButton(ToQString("Sfoglia..."), QDialogButtonBox::ActionRole);
  accept_->setDefault(true);
  connect(accept_, &QPushButton::clicked, this, &QDialog::accept);
  connect(decline_, &QPushButton::clicked, this, &QDialog::reject);
  connect(browse_, &QPushButton::clicked, this, &TAcceptDCCSendForm::Browse);

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(PeerRow(question.peer, this));
  layout->addLayout(facts);
  // With no running countdown there is no line and no timer; clockLabel_ stays null, so later
  // label updates skip.
  if (countdown_.Running()) {
    clockLabel_ = Plain(SecondsLeftText(countdown_.SecondsLeft()), this);
    clockLabel_->setEnabled(false);
    layout->addWidget(clockLabel_);
    clock_.setInterval(1000);
    connect(&clock_, &QTimer::timeout, this, &TAcceptDCCSendForm::Tick);
    clock_.start();
  }
  layout->addWidget(buttons);
  ShowFolder();
}

// A true result from Tick means time is over; the timer stops before reject so no later tick
// reaches the declined dialog.
void TAcceptDCCSendForm::Tick() {
  if (countdown_.Tick()) {
    clock_.stop();
    reject();
    return;
  }
  if (clockLabel_) clockLabel_->setText(SecondsLeftText(countdown_.SecondsLeft()));
}

// Pausing keeps the dialog from declining itself while the modal browser is open; a cancelled
// browse (empty result) keeps the old folder.
void TAcceptDCCSendForm::Browse() {
  countdown_.Suspend();
  const QString chosen = chooseFolder(ToQString(folder_));
  if (!chosen.isEmpty()) folder_ = WithSlash(FromQString(chosen));
  countdown_.Resume();
  ShowFolder();
  // Rewritten after resuming so the line shows the current value at once rather than at the next
  // tick.
  if (clockLabel_) clockLabel_->setText(SecondsLeftText(countdown_.SecondsLeft()));
}

void TAcceptDCCSendForm::ShowFolder() {
  folderLabel_->setText(ToQString(folder_));
  folderLabel_->setToolTip(ToQString(folder_));
}

// These questions have no countdown, so they wait until the user answers or closes them.
TAcceptDCCPeerForm::TAcceptDCCPeerForm(const TDccPeer& peer, const char* caption, const char* question,
                                       QWidget* parent)
    : QDialog(parent) {
  setWindowTitle(ToQString(caption));
  auto* buttons = new QDialogButtonBox(this);
  accept_ = buttons->addButton(ToQString("Accetta"), QDialogButtonBox::AcceptRole);
  decline_ = buttons->addButton(ToQString("No"), QDialogButtonBox::RejectRole);
  accept_->setDefault(true);
  connect(accept_, &QPushButton::clicked, this, &QDialog::accept);
  connect(decline_, &QPushButton::clicked, this, &QDialog::reject);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(PeerRow(peer, this));
  layout->addWidget(Plain(ToQString(question), this));
  layout->addWidget(buttons);
}

// Only the caption and question text differ between the chat and conference questions.
TAcceptDCCChatForm::TAcceptDCCChatForm(const TDccPeer& peer, QWidget* parent)
    : TAcceptDCCPeerForm(peer, "Conferma DCC chat", "vuole parlare con te in una sessione DCC", parent) {}

TAcceptDCCConferenceForm::TAcceptDCCConferenceForm(const TDccPeer& peer, QWidget* parent)
    : TAcceptDCCPeerForm(peer, "Conferma chat audio/video", "vuole iniziare con te in una chat audio/video",
                         parent) {}
