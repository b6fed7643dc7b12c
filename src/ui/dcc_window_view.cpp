/*
 * Owns one transfer window: it shows or hides it on request and, on destruction, detaches it from
 * its form, hides it and deletes it later.
 */
#include "ui/dcc_window_view.h"

TQtDccView::~TQtDccView() {
  if (!window_) return;
  window_->Detach();
  window_->hide();
  window_->deleteLater();
}

void TQtDccView::ShowWindow(bool minimized, bool activate) {
  if (!window_) return;
  window_->setAttribute(Qt::WA_ShowWithoutActivating, !activate);
  if (minimized) window_->showMinimized();
  else window_->show();
  if (activate && !minimized) {
    window_->raise();
    window_->activateWindow();
  }
}

void TQtDccView::HideWindow() {
  if (window_) window_->hide();
}
