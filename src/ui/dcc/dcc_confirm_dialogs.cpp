/*
 * Builds the questions shown when another user offers a DCC file, chat or conference. Helper
 * labels use plain text, so nicks, hosts and file names from the network are never read as markup.
 * TDeclineClock belongs to its dialog: when the countdown runs, it adds a line that ticks once a
 * second and rejects the dialog when time is up. The file dialog keeps the chosen folder with a
 * trailing slash and stops the clock while the folder browser is open. The chat and conference
 * dialogs share TAcceptDCCPeerForm and differ only in caption and question text.
 */
#include "ui/dcc/dcc_confirm_dialogs.h"

#include <QDialogButtonBox>
#include <QFileDialog>
#include <QGridLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "config/home.h"
#include "ui/desktop/qt_text.h"

namespace {

// Plain text format keeps network text from being read as rich text; the bold font is the only
// styling.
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

// Singular only for exactly one: 1 gives "Rifiuto automatico fra 1 secondo", 5 gives "... 5
// secondi".
QString SecondsLeftText(int seconds) {
  return ToQString("Rifiuto automatico fra " + std::to_string(seconds) + (seconds == 1 ? " secondo" : " secondi"));
}

}  // namespace

// The dialog is the QObject parent, so the clock is deleted with it and dialog_ stays valid for
// the clock's whole life.
TDeclineClock::TDeclineClock(QDialog& dialog, QVBoxLayout& layout, bool enabled, int seconds)
    : QObject(&dialog), dialog_(dialog), countdown_(enabled, seconds) {
  // With no running countdown no line and no timer are made; label_ stays null, so ShowSecondsLeft
  // does nothing.
  if (!countdown_.Running()) return;
  label_ = Plain(QString(), &dialog);
  label_->setEnabled(false);
  layout.addWidget(label_);
  ShowSecondsLeft();
  timer_.setInterval(1000);
  connect(&timer_, &QTimer::timeout, this, &TDeclineClock::Tick);
  timer_.start();
}

// A true result from Tick means the time is over; the timer stops before reject so no later tick
// reaches a dialog that has already been declined.
void TDeclineClock::Tick() {
  if (countdown_.Tick()) {
    timer_.stop();
    dialog_.reject();
    return;
  }
  ShowSecondsLeft();
}

// The label is rewritten after resuming so it shows the countdown's current value, not the one
// from before Browse.
void TDeclineClock::Resume() {
  countdown_.Resume();
  ShowSecondsLeft();
}

void TDeclineClock::ShowSecondsLeft() {
  if (label_) label_->setText(SecondsLeftText(countdown_.SecondsLeft()));
}

// The folder gets its trailing slash at once, so Folder() ends with "/" even when the user never
// browses.
TAcceptDCCSendForm::TAcceptDCCSendForm(const TDccFileQuestion& question, QWidget* parent)
    : QDialog(parent), folder_(WithSlash(question.folder)) {
  setWindowTitle(ToQString("Conferma DCC file"));
  // Default browser; tests replace this member to avoid a real folder dialog.
  chooseFolder = [this](const QString& start) {
    return QFileDialog::getExistingDirectory(this, ToQString("Scegli la cartella di destinazione"), start);
  };

  auto* facts = new QGridLayout;
  facts->setHorizontalSpacing(8);
  QLabel* file = Bold(ToQString(question.fileName), this);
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
  // The warning line exists only when the name lost characters; otherwise CleanedNameLabel()
  // returns null.
  if (question.nameCleaned) {
    cleanedLabel_ = Plain(ToQString("Attenzione: dal nome del file sono stati tolti caratteri invisibili o di "
                                    "direzione del testo; il file sarà salvato con il nome mostrato qui."),
                          this);
    cleanedLabel_->setWordWrap(true);
    layout->addWidget(cleanedLabel_);
  }
  // Made after the facts and before the buttons, so the countdown line sits between them.
  clock_ = new TDeclineClock(*this, *layout, question.timedCancel, question.cancelSeconds);
  layout->addWidget(buttons);
  ShowFolder();
}

// Suspending keeps the dialog from declining itself while the modal folder browser is open. An
// empty result (cancelled) keeps the earlier folder.
void TAcceptDCCSendForm::Browse() {
  clock_->Suspend();
  const QString chosen = chooseFolder(ToQString(folder_));
  if (!chosen.isEmpty()) folder_ = WithSlash(FromQString(chosen));
  clock_->Resume();
  ShowFolder();
}

void TAcceptDCCSendForm::ShowFolder() {
  folderLabel_->setText(ToQString(folder_));
  folderLabel_->setToolTip(ToQString(folder_));
}

// Shared body of the chat and conference questions: the peer row, one question line, the clock
// line when enabled, then the buttons.
TAcceptDCCPeerForm::TAcceptDCCPeerForm(const TDccPeer& peer, const TDccDeclineTime& time, const char* caption,
                                       const char* question, QWidget* parent)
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
  clock_ = new TDeclineClock(*this, *layout, time.timedCancel, time.cancelSeconds);
  layout->addWidget(buttons);
}

// Only the caption and question text differ between the two peer questions.
TAcceptDCCChatForm::TAcceptDCCChatForm(const TDccPeer& peer, const TDccDeclineTime& time, QWidget* parent)
    : TAcceptDCCPeerForm(peer, time, "Conferma DCC chat", "vuole parlare con te in una sessione DCC", parent) {}

TAcceptDCCConferenceForm::TAcceptDCCConferenceForm(const TDccPeer& peer, const TDccDeclineTime& time,
                                                   QWidget* parent)
    : TAcceptDCCPeerForm(peer, time, "Conferma chat audio/video", "vuole iniziare con te in una chat audio/video",
                         parent) {}
