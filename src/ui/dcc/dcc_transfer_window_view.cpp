/*
 * Builds the shared receive/send transfer window: file name, peer, a progress bar, speed, time and
 * status lines, a turning animation and "Annulla". The constructor registers Refresh as the form's
 * OnChanged, and Refresh copies every value and visibility from the form. Window events flow back
 * the other way: the minimized state goes to SetMinimized, and closing or "Annulla" go to
 * CloseWindow. Detach cuts the link, and every path checks form_ before using it. The subclasses
 * only supply the two captions.
 */
#include "ui/dcc/dcc_transfer_window_view.h"

#include <QCloseEvent>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QLabel>
#include <QProgressBar>
#include <QPushButton>
#include <QVBoxLayout>

#include "dcc/dcc_receive_form.h"
#include "dcc/dcc_send_form.h"
#include "ui/desktop/qt_text.h"
#include "ui/dcc/transfer_animation.h"

TDccTransferWindowView::TDccTransferWindowView(TDccTransferForm& form, const QString& fileCaption,
                                               const QString& peerCaption)
    : form_(&form) {
  // Qt must not delete the window on close; the owning view releases it.
  setAttribute(Qt::WA_DeleteOnClose, false);
  setMinimumWidth(380);

  file_ = new QLabel(this);
  file_->setTextFormat(Qt::PlainText);
  file_->setMinimumWidth(260);
  // The file's name, its full path as the hint.
  const QString full = ToQString(form.FilePath());
  // The last piece after '/': "/home/u/a.zip" shows "a.zip", and a path with no slash shows whole.
  file_->setText(full.section(QLatin1Char('/'), -1));
  file_->setToolTip(full);
  peer_ = new QLabel(ToQString(form.Nick()), this);
  peer_->setTextFormat(Qt::PlainText);
  speed_ = new QLabel(this);
  speed_->setTextFormat(Qt::PlainText);  // names and masks from the network
  time_ = new QLabel(this);
  time_->setTextFormat(Qt::PlainText);  // names and masks from the network
  status_ = new QLabel(this);
  status_->setTextFormat(Qt::PlainText);  // names and masks from the network
  QFont bold = status_->font();
  bold.setBold(true);
  status_->setFont(bold);
  progress_ = new QProgressBar(this);
  // The form's Progress() is read on this 0 to 1000 scale; by Qt's rule a value outside the range
  // leaves the bar unchanged.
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
  // Checks form_ so the button does nothing once the form has detached.
  connect(cancel, &QPushButton::clicked, this, [this] {
    if (TDccTransferForm* transfer = form_) transfer->CloseWindow();
  });

  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addWidget(progress_);
  layout->addWidget(speed_);
  layout->addWidget(time_);
  layout->addWidget(status_);
  layout->addStretch(1);
  layout->addWidget(buttons);

  form.OnChanged = [this] { Refresh(); };
  Refresh();
}

TDccTransferWindowView::~TDccTransferWindowView() { TDccTransferWindowView::Detach(); }

void TDccTransferWindowView::Detach() {
  if (form_) form_->OnChanged = nullptr;
  form_ = nullptr;
}

void TDccTransferWindowView::Refresh() {
  if (!form_) return;
  setWindowTitle(ToQString(form_->Caption()));
  progress_->setValue(form_->Progress());
  speed_->setText(ToQString(form_->SpeedText()));
  time_->setText(ToQString(form_->TimeText()));
  speed_->setVisible(form_->FiguresShown());
  // The time line hides when its text is empty even while the figures are shown.
  time_->setVisible(form_->FiguresShown() && !form_->TimeText().empty());
  status_->setText(ToQString(form_->StatusLine()));
  status_->setVisible(form_->StatusLineShown());
  // Runs only while the form is busy and the window is visible; the show and hide events keep this
  // true as visibility changes.
  animation_->SetRunning(form_->Busy() && isVisible());
}

void TDccTransferWindowView::changeEvent(QEvent* event) {
  // Only window state changes report minimizing; the base handler still runs for every event.
  if (form_ && event->type() == QEvent::WindowStateChange) form_->SetMinimized(isMinimized());
  QWidget::changeEvent(event);
}

void TDccTransferWindowView::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Refresh after the base show, when isVisible() is true, so the animation can start.
  Refresh();
}

void TDccTransferWindowView::hideEvent(QHideEvent* event) {
  QWidget::hideEvent(event);
  // Hidden windows stop the animation's timer.
  animation_->SetRunning(false);
}

void TDccTransferWindowView::closeEvent(QCloseEvent* event) {
  event->ignore();
  // The behaviour class closes, and releases this window.
  if (TDccTransferForm* transfer = form_) transfer->CloseWindow();
}

// Same window with receive captions; the send view below differs only in captions.
TDccReceiveWindowView::TDccReceiveWindowView(TDCCRecvForm& form)
    : TDccTransferWindowView(form, ToQString("Ricezione di:"), ToQString("Spedito da:")) {}

TDccSendWindowView::TDccSendWindowView(TDCCSendForm& form)
    : TDccTransferWindowView(form, ToQString("File in trasmissione:"), ToQString("Destinatario:")) {}
