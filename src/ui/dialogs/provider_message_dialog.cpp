/*
 * Fetches a provider message and shows it in a self-deleting dialog. The constructor starts the
 * `motd_` fetch; when text arrives, `Arrived` fills the read-only field, starts the lifetime timer
 * and queues an idle command that runs the dialog modally. The Chiudi button or the timer closes
 * it.
 */
#include "ui/dialogs/provider_message_dialog.h"

#include <QHBoxLayout>
#include <QPlainTextEdit>
#include <QPointer>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/event_loop.h"
#include "platform/idle_queue.h"
#include "ui/desktop/qt_text.h"
#include "ui/dialogs/quiet_dialog.h"

namespace {

// Shows the message modally at the idle turn, never inside the network
// event that brought it.
class TShowProviderMessage : public TIdleCommand {
 public:
  explicit TShowProviderMessage(TProviderMessageDialog* dialog) : dialog_(dialog) {}
  void Execute() override {
    if (dialog_) ExecQuietly(*dialog_);
  }

 private:
  // A QPointer turns null if the dialog is deleted before the idle turn, so Execute then shows
  // nothing.
  QPointer<TProviderMessageDialog> dialog_;
};

}  // namespace

TProviderMessageDialog::TProviderMessageDialog(THTTPGet::TLimits limits, QWidget* parent)
    : QDialog(parent), motd_(limits) {
  setAttribute(Qt::WA_DeleteOnClose);
  setWindowTitle(ToQString("Due parole da Orb..."));
  text_ = new QPlainTextEdit(this);
  text_->setReadOnly(true);
  text_->setMinimumSize(420, 240);
  auto* close = new QPushButton(ToQString("Chiudi"), this);
  close->setDefault(true);
  connect(close, &QPushButton::clicked, this, &QDialog::close);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch(1);
  buttons->addWidget(close);
  auto* layout = new QVBoxLayout(this);
  layout->addWidget(text_);
  layout->addLayout(buttons);

  // Started only in Arrived, so the lifetime counts from the message's arrival.
  lifetime_.setSingleShot(true);
  lifetime_.setInterval(TProviderMotd::kLifetimeMs);
  connect(&lifetime_, &QTimer::timeout, this, &QDialog::close);
  motd_.OnReady = [this](const std::string& text) { Arrived(text); };
  // deleteLater defers destruction to the event loop instead of destroying the dialog inside a
  // callback of its own `motd_` member.
  motd_.OnGone = [this] { deleteLater(); };
  motd_.Start();
}

// The caller keeps no ownership; the dialog is freed on close or through OnGone.
TProviderMessageDialog* TProviderMessageDialog::Open() { return new TProviderMessageDialog; }

void TProviderMessageDialog::Arrived(const std::string& text) {
  text_->setPlainText(ToQString(text));
  ready_ = true;
  lifetime_.start();
  IdleCommands().Add(std::make_unique<TShowProviderMessage>(this));
  platform::WakeForIdle();
}
