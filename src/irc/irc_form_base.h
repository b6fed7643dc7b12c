#pragma once
// What every IRC window shares: the news level, 0 to 3, that says how much
// happened in it while the user looked elsewhere, and the taskbar flashing
// that goes with it.
#include <functional>

class TIRCFormBase {
 public:
  virtual ~TIRCFormBase() = default;

  int NewsLevel() const { return newsLevel_; }
  // A level is taken only when higher than the current one, or 0 to clear it.
  // The level is never lowered by anything else, so a window that once
  // reached a level flashes again only for a higher one.
  void SetNewsLevel(int level);
  bool Flashing() const { return flashing_; }

  // Kept up to date by the view.
  bool IsActive() const { return active_; }
  bool IsMinimized() const { return minimized_; }
  void SetMinimized(bool minimized) { minimized_ = minimized; }
  // Activating the window stops its flashing; the level stays.
  void SetActive(bool active);

  // The view flashes the taskbar entry while this says so.
  std::function<void(bool flashing)> OnFlashChanged;

 private:
  void SetFlashing(bool on);

  int newsLevel_ = 0;
  bool flashing_ = false;
  bool active_ = false;
  bool minimized_ = false;
};
