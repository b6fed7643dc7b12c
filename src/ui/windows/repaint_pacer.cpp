/*
 * Arms a precise single-shot timer on the first Request while idle; its timeout runs the stored
 * refresh, and the next Request after that arms it again.
 */
#include "ui/windows/repaint_pacer.h"

TRepaintPacer::TRepaintPacer(QWidget* widget, std::function<void()> refresh)
    : QObject(widget), widget_(widget), refresh_(std::move(refresh)) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, [this] { refresh_(); });
}

void TRepaintPacer::Request() {
  if (timer_.isActive()) return;
  timer_.start(widget_->isActiveWindow() ? kFrameMs : kBackgroundMs);
}
