#pragma once
// Does a widget's refresh at the screen's pace however often its content
// changes: the first change after a quiet spell starts a single-shot timer
// and later ones only wait for it, so a burst of ten thousand lines is one
// refresh, and a burst that lasts still gets one every interval (a timer
// that is not restarted by every change cannot be starved by them).
//
// The interval is a frame while the widget's window is the active one and
// a twentieth of a second otherwise: during a flood the windows the user is
// not working in (a storm of private windows, the server window) are not
// worth sixty refreshes a second each.
#include <QObject>
#include <QTimer>
#include <QWidget>
#include <functional>

class TRepaintPacer : public QObject {
 public:
  // About one frame of a 60 Hz screen.
  static constexpr int kFrameMs = 16;
  static constexpr int kBackgroundMs = 50;

  TRepaintPacer(QWidget* widget, std::function<void()> refresh);

  // Something changed: the refresh runs when the interval is over.
  void Request();

 private:
  QWidget* widget_;  // the parent: it outlives the pacer
  QTimer timer_;
  std::function<void()> refresh_;
};
