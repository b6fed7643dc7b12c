#pragma once
// Software timers grouped on one platform timer. A group ticks at its
// resolution and advances each timer by the time that really passed, so a
// late tick never makes a timer fire in a burst.
#include <cstdint>
#include <functional>
#include <memory>
#include <vector>

namespace platform {
class PlatformTimer;
}

class TBaseTimer;
class TEveryTimer;
class TCountDownTimer;

class TTimers {
 public:
  explicit TTimers(int resolutionMs);  // below 10 ms counts as 10
  ~TTimers();
  TTimers(const TTimers&) = delete;
  TTimers& operator=(const TTimers&) = delete;

  // The group owns its timers; a timer lives until Destroy, until its callback
  // finishes it, or until the group goes.
  TEveryTimer& NewEveryTimer();
  TCountDownTimer& NewCountDownTimer();
  void Destroy(TBaseTimer* timer);

  int Count() const;
  int Resolution() const { return resolution_; }
  bool PlatformTimerRunning() const;

  // One pass of the group at tick time `now` (platform milliseconds). The
  // platform timer calls it; tests call it with times of their own.
  void Tick(std::int64_t now);

 private:
  void Adopt(std::unique_ptr<TBaseTimer> timer);

  int resolution_;
  std::vector<std::unique_ptr<TBaseTimer>> timers_;
  std::unique_ptr<platform::PlatformTimer> platformTimer_;
  std::int64_t lastTick_ = 0;
  bool inPass_ = false;
};

class TBaseTimer {
 public:
  // (timer, tick time, count) -> true when the timer is finished.
  using Callback = std::function<bool(TBaseTimer&, std::int64_t, int)>;

  virtual ~TBaseTimer() = default;

  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  int Interval() const { return interval_; }
  void SetInterval(int ms);
  int Count() const { return count_; }
  std::int64_t Remaining() const { return remaining_; }
  Callback OnTimer;

  // Advances the timer; true asks the group to destroy it.
  virtual bool Tick(std::int64_t now, std::int64_t elapsed) = 0;
  virtual bool Fire(std::int64_t now);

 protected:
  bool enabled_ = false;
  int count_ = 0;
  std::int64_t remaining_ = 0;
  int interval_ = 1000;

 private:
  friend class TTimers;
  bool dead_ = false;  // destroyed while its group was ticking
};

// Periodic. Missed periods are skipped, not fired in a burst.
class TEveryTimer : public TBaseTimer {
 public:
  bool Tick(std::int64_t now, std::int64_t elapsed) override;
  bool catchUp = true;
};

// One-shot: fires once and is then destroyed by its group.
class TCountDownTimer : public TBaseTimer {
 public:
  bool Tick(std::int64_t now, std::int64_t elapsed) override;
};

// A drop-in timer component: all of them share one process-wide group with
// a resolution of one second. It runs while Interval is not 0, Enabled is on
// and OnTimer is set.
class TTimerEx {
 public:
  TTimerEx();
  ~TTimerEx();
  TTimerEx(const TTimerEx&) = delete;
  TTimerEx& operator=(const TTimerEx&) = delete;

  int Interval() const { return interval_; }
  void SetInterval(int ms);
  bool Enabled() const { return enabled_; }
  void SetEnabled(bool on);
  void SetOnTimer(std::function<void(TTimerEx&)> handler);

  // The shared group, for tests that drive its ticks; null when no component exists.
  static TTimers* SharedGroup();

 private:
  void Update();

  int interval_ = 1000;
  bool enabled_ = true;
  std::function<void(TTimerEx&)> onTimer_;
  TEveryTimer* timer_ = nullptr;
};
