/*
 * Draws a ring of eight dots, one lit, inside a fixed 32 by 32 widget. A 120 ms timer moves the
 * lit index (7 wraps to 0) and repaints. SetRunning acts only on a real change. No dot is lit
 * while stopped.
 */
#include "ui/dcc/transfer_animation.h"

#include <QPainter>
#include <QtMath>

namespace {
constexpr int kDots = 8;
}

TTransferAnimation::TTransferAnimation(QWidget* parent) : QWidget(parent) {
  setFixedSize(sizeHint());
  timer_.setInterval(120);
  connect(&timer_, &QTimer::timeout, this, [this] {
    step_ = (step_ + 1) % kDots;
    update();
  });
}

void TTransferAnimation::SetRunning(bool running) {
  if (running == timer_.isActive()) return;
  if (running) timer_.start();
  else timer_.stop();
  update();
}

void TTransferAnimation::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setPen(Qt::NoPen);
  const QPointF centre(width() / 2.0, height() / 2.0);
  // With 32 pixels the centre is 16 and the radius 12, so a 3-pixel dot reaches 15 and stays
  // inside.
  const double radius = width() / 2.0 - 4;
  for (int i = 0; i < kDots; ++i) {
    const double angle = 2 * M_PI * i / kDots;
    const bool lit = timer_.isActive() && i == step_;
    painter.setBrush(lit ? QColor(0, 84, 0) : QColor(170, 190, 170));
    painter.drawEllipse(centre + QPointF(radius * qCos(angle), radius * qSin(angle)), 3, 3);
  }
}
