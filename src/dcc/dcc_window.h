#pragma once
// What every DCC window shares: it belongs to the application, not to a
// server link, and frees itself when it closes. The desktop gives each one
// its pixels through the factory it installs; without one (tests,
// benchmarks) the windows are behaviour only.
#include <memory>

#include "irc/form_view.h"

class TDCCRecvForm;
class TDCCSendForm;
class TDCCChatForm;
class TDCCConferenceForm;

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

class TDccWindowFactory {
 public:
  virtual ~TDccWindowFactory() = default;
  virtual std::unique_ptr<TFormView> CreateView(TDCCRecvForm&) { return nullptr; }
  virtual std::unique_ptr<TFormView> CreateView(TDCCSendForm&) { return nullptr; }
  virtual std::unique_ptr<TFormView> CreateView(TDCCChatForm&) { return nullptr; }
  virtual std::unique_ptr<TFormView> CreateView(TDCCConferenceForm&) { return nullptr; }
};

// Never null.
TDccWindowFactory& DccWindowFactory();
// nullptr puts back the factory of behaviour-only windows.
void SetDccWindowFactory(TDccWindowFactory* factory);
