#include "platform/timers.h"

#include <algorithm>

#include "platform/clock.h"
#include "platform/platform_timer.h"

TTimers::TTimers(int resolutionMs) : resolution_(std::max(resolutionMs, 10)) {}

TTimers::~TTimers() = default;

TEveryTimer& TTimers::NewEveryTimer() {
  auto timer = std::make_unique<TEveryTimer>();
  TEveryTimer& ref = *timer;
  Adopt(std::move(timer));
  return ref;
}

TCountDownTimer& TTimers::NewCountDownTimer() {
  auto timer = std::make_unique<TCountDownTimer>();
  TCountDownTimer& ref = *timer;
  Adopt(std::move(timer));
  return ref;
}

void TTimers::Adopt(std::unique_ptr<TBaseTimer> timer) {
  timers_.push_back(std::move(timer));
  if (!platformTimer_) {
    // Lasts until the group goes, even when the group becomes empty.
    platformTimer_ = std::make_unique<platform::PlatformTimer>();
    platformTimer_->OnTimeout = [this] { Tick(platform::TickMs()); };
    platformTimer_->Start(resolution_);
  }
}

void TTimers::Destroy(TBaseTimer* timer) {
  auto it = std::find_if(timers_.begin(), timers_.end(),
                         [timer](const auto& t) { return t.get() == timer; });
  if (it == timers_.end()) return;
  if (inPass_) {
    // The pass is walking the list: drop it when the pass is over.
    (*it)->dead_ = true;
    (*it)->enabled_ = false;
    return;
  }
  timers_.erase(it);
}

int TTimers::Count() const {
  return static_cast<int>(std::count_if(timers_.begin(), timers_.end(),
                                        [](const auto& t) { return !t->dead_; }));
}

bool TTimers::PlatformTimerRunning() const { return platformTimer_ && platformTimer_->Running(); }

void TTimers::Tick(std::int64_t now) {
  if (inPass_) return;
  if (lastTick_ != 0) {
    inPass_ = true;
    const std::int64_t elapsed = now - lastTick_;
    // Timers made by a callback during the pass start ticking at the next pass.
    const std::size_t count = timers_.size();
    for (std::size_t i = 0; i < count; ++i) {
      TBaseTimer* timer = timers_[i].get();
      if (timer->dead_ || !timer->enabled_) continue;
      if (timer->Tick(now, elapsed)) timer->dead_ = true;
    }
    inPass_ = false;
    timers_.erase(std::remove_if(timers_.begin(), timers_.end(), [](const auto& t) { return t->dead_; }),
                  timers_.end());
  }
  lastTick_ = now;
}

void TBaseTimer::SetEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  count_ = 0;
  remaining_ = on ? interval_ : 0;
}

void TBaseTimer::SetInterval(int ms) {
  if (ms == interval_) return;
  interval_ = ms;
  count_ = 0;
  remaining_ = enabled_ ? interval_ : 0;
}

bool TBaseTimer::Fire(std::int64_t now) { return OnTimer ? OnTimer(*this, now, count_) : false; }

bool TEveryTimer::Tick(std::int64_t now, std::int64_t elapsed) {
  remaining_ -= elapsed;
  if (remaining_ > 0) return false;
  ++count_;
  if (Fire(now)) {
    enabled_ = false;
    return true;
  }
  if (!enabled_) return false;  // the callback switched it off
  if (interval_ <= 0) {
    remaining_ = 0;  // fires at every tick of its group
  } else if (catchUp) {
    // All the missed periods at once: after a long pause (a machine that
    // slept, a clock that jumped) a short interval would otherwise be
    // counted through one period at a time, millions of them.
    if (remaining_ <= 0) remaining_ += (-remaining_ / interval_ + 1) * interval_;
  } else {
    remaining_ += interval_;
  }
  return false;
}

bool TCountDownTimer::Tick(std::int64_t now, std::int64_t elapsed) {
  remaining_ -= elapsed;
  if (remaining_ > 0) return false;
  ++count_;
  remaining_ = 0;
  Fire(now);
  count_ = 0;
  enabled_ = false;
  return true;
}

namespace {

struct SharedTimerGroup {
  std::unique_ptr<TTimers> group;
  int users = 0;
};

SharedTimerGroup& Shared() {
  static SharedTimerGroup shared;
  return shared;
}

}  // namespace

TTimerEx::TTimerEx() {
  SharedTimerGroup& shared = Shared();
  if (shared.users++ == 0) shared.group = std::make_unique<TTimers>(1000);
  timer_ = &shared.group->NewEveryTimer();
  timer_->OnTimer = [this](TBaseTimer&, std::int64_t, int) {
    if (onTimer_) onTimer_(*this);
    return false;
  };
}

TTimerEx::~TTimerEx() {
  SharedTimerGroup& shared = Shared();
  shared.group->Destroy(timer_);
  if (--shared.users == 0) shared.group.reset();
}

TTimers* TTimerEx::SharedGroup() { return Shared().group.get(); }

void TTimerEx::SetInterval(int ms) {
  if (ms == interval_) return;
  interval_ = ms;
  Update();
}

void TTimerEx::SetEnabled(bool on) {
  if (on == enabled_) return;
  enabled_ = on;
  Update();
}

void TTimerEx::SetOnTimer(std::function<void(TTimerEx&)> handler) {
  onTimer_ = std::move(handler);
  Update();
}

void TTimerEx::Update() {
  const bool run = interval_ != 0 && enabled_ && onTimer_;
  if (run) timer_->SetInterval(interval_);
  timer_->SetEnabled(run);
}
