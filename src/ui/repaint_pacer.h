#pragma once
// Does a window's refresh at the screen's pace however often its content
// changes: the first change after a quiet spell starts a single-shot timer
// and later ones only wait for it, so a burst of ten thousand lines is one
// refresh, and a burst that lasts still gets one every interval (a timer
// that is not restarted by every change cannot be starved by them). With an
// interval of 0 the refresh runs once on the next turn of the event loop.
//
// Paced for a widget, the interval is a frame while the widget's window is
// the active one and a twentieth of a second otherwise: during a flood the
// windows the user is not working in (a storm of private windows, the
// server window) are not worth sixty refreshes a second each.
#include <QObject>
#include <QPointer>
#include <QTimer>
#include <QWidget>
#include <functional>

class TRepaintPacer : public QObject {
 public:
  // About one frame of a 60 Hz screen.
  static constexpr int kFrameMs = 16;
  static constexpr int kBackgroundMs = 50;

  TRepaintPacer(int intervalMs, std::function<void()> refresh, QObject* parent = nullptr);
  // A frame or kBackgroundMs, by whether the widget's window is active.
  TRepaintPacer(QWidget* widget, std::function<void()> refresh);

  // Something changed: the refresh runs when the interval is over.
  void Request();
  // Runs a refresh that is waiting now (a window about to be grabbed).
  void Flush();
  bool Pending() const { return timer_.isActive(); }

 private:
  QTimer timer_;
  std::function<void()> refresh_;
  int intervalMs_;
  QPointer<QWidget> widget_;
};
