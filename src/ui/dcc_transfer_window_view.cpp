/*
 * Shows one DCC transfer in a window with the file, the peer, a progress bar, the speed, the time
 * left and a status line. The base class builds the layout and turns Qt's window events into the
 * hooks Refresh, MinimizedChanged and CloseRequested. The receive and send views bind to their
 * form, set its OnChanged to Refresh and read every figure from it on each change. Detach clears
 * that callback, and afterwards every hook does nothing.
 */
#include "ui/dcc_transfer_window_view.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "dcc/dcc_receive_form.h"
#include "dcc/dcc_send_form.h"
#include "ui/qt_text.h"
#include "ui/transfer_animation.h"

TDccTransferWindowView::TDccTransferWindowView(const QString& fileCaption, const QString& peerCaption) {
  // The window is not deleted when it closes, because closeEvent leaves both closing and releasing
  // it to the form.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setMinimumWidth(380);

  file_ = new QLabel(this);
  file_->setTextFormat(Qt::PlainText);
  file_->setMinimumWidth(260);
  peer_ = new QLabel(this);
  peer_->setTextFormat(Qt::PlainText);
  speed_ = new QLabel(this);
  time_ = new QLabel(this);
  status_ = new QLabel(this);
  QFont bold = status_->font();
  bold.setBold(true);
  status_->setFont(bold);
  progress_ = new QProgressBar(this);
  // The form's Progress() is read on this scale, so 500 fills half the bar; Qt ignores a value
  // outside 0 to 1000.
  progress_->setRange(0, 1000);
  progress_->setTextVisible(false);
  animation_ = new TTransferAnimation(this);

  auto* facts = new QGridLayout;
  facts->setHorizontalSpacing(8);
  facts->addWidget(new QLabel(fileCaption, this), 0, 0);
  facts->addWidget(file_, 0, 1);
  facts->addWidget(new QLabel(peerCaption, this), 1, 0);
  facts->addWidget(peer_, 1, 1);
  facts->setColumnStretch(1, 1);
  auto* top = new QHBoxLayout;
  top->addWidget(animation_, 0, Qt::AlignTop);
  top->addLayout(facts, 1);

  auto* buttons = new QDialogButtonBox(this);
  QPushButton* cancel = buttons->addButton(QStringLiteral("Annulla"), QDialogButtonBox::RejectRole);
  // Cancel takes the same route as closing the window, so the form decides both.
  connect(cancel, &QPushButton::clicked, this, [this] { CloseRequested(); });

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(progress_);
  layout->addWidget(speed_);
  layout->addWidget(time_);
  layout->addWidget(status_);
  layout->addStretch(1);
  layout->addWidget(buttons);
}

void TDccTransferWindowView::SetFile(const std::string& path) {
  const QString full = ToQString(path);
  // Only the text after the last slash is shown, so "/home/u/a.zip" shows "a.zip"; a path with no
  // slash shows whole, and the full path stays in the tooltip.
  file_->setText(full.section(QLatin1Char('/'), -1));
  file_->setToolTip(full);
}

void TDccTransferWindowView::changeEvent(QEvent* event) {
  if (event->type() == QEvent::WindowStateChange) MinimizedChanged(isMinimized());
  QWidget::changeEvent(event);
}

void TDccTransferWindowView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Refresh runs after the base showEvent, so isVisible() is already true and the animation can
  // start.
  Refresh();
}

void TDccTransferWindowView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // The animation stops while the window is hidden; Refresh starts it again only for a visible
  // window.
  animation_->SetRunning(false);
}

void TDccTransferWindowView::closeEvent(QCloseEvent* event) {
  event->ignore();
  CloseRequested();  // the behaviour class closes, and releases this window
}

TDccReceiveWindowView::TDccReceiveWindowView(TDCCRecvForm& form)
    : TDccTransferWindowView(ToQString("Ricezione di:"), ToQString("Spedito da:")), form_(&form) {
  SetFile(form.TargetPath());
  peer_->setText(ToQString(form.Nick()));
  // The form keeps a callback into this view until Detach clears it.
  form.OnChanged = [this] { Refresh(); };
  Refresh();
}

// A change to the form after this view is gone must not call into it.
TDccReceiveWindowView::~TDccReceiveWindowView() { TDccReceiveWindowView::Detach(); }

void TDccReceiveWindowView::Detach() {
  if (form_) form_->OnChanged = nullptr;
  form_ = nullptr;
}

void TDccReceiveWindowView::Refresh() {
  // A detached view keeps what it last showed.
  if (!form_) return;
  setWindowTitle(ToQString(form_->Caption()));
  progress_->setValue(form_->Progress());
  speed_->setText(ToQString(form_->SpeedText()));
  time_->setText(ToQString(form_->TimeText()));
  speed_->setVisible(form_->FiguresShown());
  // The time line shows only when the figures are shown and there is a time to show.
  time_->setVisible(form_->FiguresShown() && !form_->TimeText().empty());
  status_->setText(ToQString(form_->StatusText()));
  status_->setVisible(!form_->StatusText().empty());
  animation_->SetRunning(form_->Busy() && isVisible());
}

void TDccReceiveWindowView::MinimizedChanged(bool minimized) {
  if (form_) form_->SetMinimized(minimized);
}

void TDccReceiveWindowView::CloseRequested() {
  // The form pointer is held in a local before the call, since CloseWindow may release this
  // window.
  if (TDCCRecvForm* form = form_) form->CloseWindow();
}

TDccSendWindowView::TDccSendWindowView(TDCCSendForm& form)
    : TDccTransferWindowView(ToQString("File in trasmissione:"), ToQString("Destinatario:")), form_(&form) {
  SetFile(form.FileName());
  peer_->setText(ToQString(form.Nick()));
  form.OnChanged = [this] { Refresh(); };
  Refresh();
}

TDccSendWindowView::~TDccSendWindowView() { TDccSendWindowView::Detach(); }

void TDccSendWindowView::Detach() {
  if (form_) form_->OnChanged = nullptr;
  form_ = nullptr;
}

void TDccSendWindowView::Refresh() {
  if (!form_) return;
  setWindowTitle(ToQString(form_->Caption()));
  progress_->setValue(form_->Progress());
  speed_->setText(ToQString(form_->SpeedText()));
  time_->setText(ToQString(form_->TimeText()));
  speed_->setVisible(form_->FiguresShown());
  time_->setVisible(form_->FiguresShown() && !form_->TimeText().empty());
  // Where a receive shows its status, a send shows its waiting text, with its own switch.
  status_->setText(ToQString(form_->WaitingText()));
  status_->setVisible(form_->WaitingShown());
  animation_->SetRunning(form_->Busy() && isVisible());
}

void TDccSendWindowView::MinimizedChanged(bool minimized) {
  if (form_) form_->SetMinimized(minimized);
}

void TDccSendWindowView::CloseRequested() {
  if (TDCCSendForm* form = form_) form->CloseWindow();
}
