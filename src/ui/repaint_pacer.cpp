/*
 * Request starts the single-shot timer only while none is waiting, and the timeout runs the
 * refresh. Flush runs a waiting refresh at once and cancels the timer.
 */
#include "ui/repaint_pacer.h"

TRepaintPacer::TRepaintPacer(int intervalMs, std::function<void()> refresh, QObject* parent)
    : QObject(parent), refresh_(std::move(refresh)), intervalMs_(intervalMs) {
  timer_.setSingleShot(true);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, [this] { refresh_(); });
}

TRepaintPacer::TRepaintPacer(QWidget* widget, std::function<void()> refresh)
    : TRepaintPacer(kFrameMs, std::move(refresh), widget) {
  widget_ = widget;
}

void TRepaintPacer::Request() {
  if (timer_.isActive()) return;
  // widget_ stays null for the interval-only constructor, so those pacers always use intervalMs_.
  const bool background = widget_ && !widget_->isActiveWindow();
  timer_.start(background ? kBackgroundMs : intervalMs_);
}

void TRepaintPacer::Flush() {
  if (!timer_.isActive()) return;
  timer_.stop();
  refresh_();
}
