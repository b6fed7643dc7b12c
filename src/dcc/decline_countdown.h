#pragma once
// The file confirmation's clock: it declines an unanswered offer after a
// number of seconds. While the folder browser is open the clock stands
// still, and it starts again from the full time afterwards.
class TDeclineCountdown {
 public:
  // `seconds` of 0 or less, or `enabled` off: the clock never runs out.
  TDeclineCountdown(bool enabled, int seconds) : enabled_(enabled && seconds > 0), full_(seconds), left_(seconds) {}

  // One second passed; answers true when the offer is now declined.
  bool Tick() {
    if (!enabled_ || suspended_ || left_ <= 0) return false;
    return --left_ == 0;
  }
  void Suspend() { suspended_ = true; }
  void Resume() {
    suspended_ = false;
    left_ = full_;
  }
  bool Running() const { return enabled_ && !suspended_; }
  int SecondsLeft() const { return left_; }

 private:
  bool enabled_;
  bool suspended_ = false;
  int full_;
  int left_;
};
