#pragma once
// Does a window's refresh at the screen's pace however often its content
// changes: the first change after a quiet spell starts a single-shot timer
// and later ones only wait for it, so a burst of ten thousand lines is one
// refresh, and a burst that lasts still gets one every interval (a timer
// that is not restarted by every change cannot be starved by them). With an
// interval of 0 the refresh runs once on the next turn of the event loop.
#include <QObject>
#include <QTimer>
#include <functional>

class TRepaintPacer : public QObject {
 public:
  // About one frame of a 60 Hz screen.
  static constexpr int kFrameMs = 16;

  TRepaintPacer(int intervalMs, std::function<void()> refresh, QObject* parent = nullptr);

  // Something changed: the refresh runs when the interval is over.
  void Request();
  // Runs a refresh that is waiting now (a window about to be grabbed).
  void Flush();
  bool Pending() const { return timer_.isActive(); }

 private:
  QTimer timer_;
  std::function<void()> refresh_;
};
