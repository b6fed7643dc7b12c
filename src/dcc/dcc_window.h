#pragma once
// What every DCC window shares: it belongs to the application, not to a
// server link, and frees itself when it closes. The desktop gives each one
// its pixels through its DCC window factory; without a desktop (tests,
// benchmarks) the windows are behaviour only.
#include <memory>

#include "irc/desktop_port/dcc_window_factory.h"
#include "irc/desktop_port/form_view.h"

class TDccWindow {
 public:
  virtual ~TDccWindow();
  // Takes the window into the application's keeping, with its view, and
  // shows it when the view exists.
  static TDccWindow& Adopt(std::unique_ptr<TDccWindow> window);
  // The window goes away at the next turn of the event loop, so that a
  // socket or timer handler may close its own window.
  void CloseWindow();
  bool Closing() const { return closing_; }
  unsigned long Serial() const { return serial_; }
  void SetView(std::unique_ptr<TFormView> view) { view_ = std::move(view); }
  // Every window's destructor lets its view go first: the view reads the
  // window until it is told to stop.
  void DropView() { view_.reset(); }

 protected:
  // Stops sockets and timers; runs once, when the window starts closing.
  virtual void Closed() {}

 private:
  std::unique_ptr<TFormView> view_;
  bool closing_ = false;
  unsigned long serial_ = NextSerial();
  static unsigned long NextSerial();
};

// The windows open now, oldest first.
int OpenDccWindowCount();
TDccWindow* OpenDccWindow(int index);
// Closes every window at once (the program ends).
void CloseAllDccWindows();
