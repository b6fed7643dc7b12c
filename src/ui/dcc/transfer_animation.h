#pragma once
// The small moving sign of a running transfer: a ring of dots, one lit,
// turning while the transfer runs.
#include <QTimer>
#include <QWidget>

class TTransferAnimation : public QWidget {
  Q_OBJECT
 public:
  explicit TTransferAnimation(QWidget* parent = nullptr);
  void SetRunning(bool running);
  bool Running() const { return timer_.isActive(); }
  QSize sizeHint() const override { return {32, 32}; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QTimer timer_;
  int step_ = 0;
};
