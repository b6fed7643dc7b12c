#pragma once
// The DCC windows open now, of one kind, oldest first; and a conferencing
// component that only records what it is asked.
#include <string>
#include <vector>

#include "dcc/conference_component.h"
#include "dcc/dcc_window.h"

template <typename Window>
std::vector<Window*> OpenDccWindowsOf() {
  std::vector<Window*> found;
  for (int i = 0; i < OpenDccWindowCount(); ++i)
    if (auto* window = dynamic_cast<Window*>(OpenDccWindow(i))) found.push_back(window);
  return found;
}

// The oldest open window of the kind, or none.
template <typename Window>
Window* FirstOpenDccWindow() {
  const std::vector<Window*> found = OpenDccWindowsOf<Window>();
  return found.empty() ? nullptr : found.front();
}

// Records each call as text ("CreateCall 2130706433", "7=1" for a video
// property); a component that does not work fails Initialize and records
// nothing of it.
class RecordingConferenceComponent : public TConferenceComponent {
 public:
  explicit RecordingConferenceComponent(std::vector<std::string>& calls, bool works = true)
      : calls_(calls), works_(works) {}
  bool Initialize(TConferenceEvents&) override {
    if (works_) calls_.push_back("Initialize");
    return works_;
  }
  bool CreateCall(const std::string& address) override {
    calls_.push_back("CreateCall " + address);
    return true;
  }
  void AcceptCall() override { calls_.push_back("AcceptCall"); }
  void CancelCall() override { calls_.push_back("CancelCall"); }
  void LeaveConference() override { calls_.push_back("LeaveConference"); }
  void SetVideoProperty(int property, int value) override {
    calls_.push_back(std::to_string(property) + "=" + std::to_string(value));
  }

 private:
  std::vector<std::string>& calls_;
  bool works_;
};
