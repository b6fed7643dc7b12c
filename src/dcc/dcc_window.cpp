#include "dcc/dcc_window.h"

#include <algorithm>
#include <vector>

#include "platform/event_loop.h"

namespace {

std::vector<std::unique_ptr<TDccWindow>>& Windows() {
  static std::vector<std::unique_ptr<TDccWindow>> windows;
  return windows;
}

// By serial, not by address: the window may be gone already (all closed at
// exit) and another one made at the same address.
void Forget(unsigned long serial) {
  auto& windows = Windows();
  auto it = std::find_if(windows.begin(), windows.end(), [&](const auto& w) { return w->Serial() == serial; });
  if (it == windows.end()) return;
  std::unique_ptr<TDccWindow> going = std::move(*it);  // out of the list before its destructor runs
  windows.erase(it);
}

}  // namespace

TDccWindow::~TDccWindow() = default;

unsigned long TDccWindow::NextSerial() {
  static unsigned long last = 0;
  return ++last;
}

TDccWindow& TDccWindow::Adopt(std::unique_ptr<TDccWindow> window) {
  TDccWindow& kept = *window;
  Windows().push_back(std::move(window));
  if (kept.view_) kept.view_->ShowWindow(false, true);
  return kept;
}

void TDccWindow::CloseWindow() {
  if (closing_) return;
  closing_ = true;
  Closed();
  if (view_) view_->HideWindow();
  platform::PostToLoop([serial = serial_] { Forget(serial); });
}

int OpenDccWindowCount() {
  return static_cast<int>(std::count_if(Windows().begin(), Windows().end(), [](const auto& w) { return !w->Closing(); }));
}

TDccWindow* OpenDccWindow(int index) {
  for (const auto& w : Windows())
    if (!w->Closing() && index-- == 0) return w.get();
  return nullptr;
}

void CloseAllDccWindows() {
  for (const auto& w : Windows())
    if (!w->Closing()) w->CloseWindow();
  Windows().clear();
}
