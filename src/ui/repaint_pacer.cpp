#include "ui/repaint_pacer.h"

TRepaintPacer::TRepaintPacer(int intervalMs, std::function<void()> refresh, QObject* parent)
    : QObject(parent), refresh_(std::move(refresh)) {
  timer_.setSingleShot(true);
  timer_.setInterval(intervalMs);
  timer_.setTimerType(Qt::PreciseTimer);
  connect(&timer_, &QTimer::timeout, this, [this] { refresh_(); });
}

void TRepaintPacer::Request() {
  if (!timer_.isActive()) timer_.start();
}

void TRepaintPacer::Flush() {
  if (!timer_.isActive()) return;
  timer_.stop();
  refresh_();
}
