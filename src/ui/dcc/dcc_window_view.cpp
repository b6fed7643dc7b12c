/*
 * Shows, hides and releases a DCC window through a QPointer that goes null if the widget dies;
 * release detaches, hides and defers deletion.
 */
#include "ui/dcc/dcc_window_view.h"

#include "ui/windows/window_placement.h"

TQtDccView::~TQtDccView() {
  if (!window_) return;
  window_->Detach();
  window_->hide();
  window_->deleteLater();
}

void TQtDccView::ShowWindow(bool minimized, bool activate) {
  if (window_) ShowTopLevel(window_, minimized, activate);
}

void TQtDccView::HideWindow() {
  if (window_) window_->hide();
}
