#include "platform/clock.h"

#include <time.h>

#include <chrono>

namespace platform {
namespace {

struct FakeClock {
  bool active = false;
  std::int64_t unixMs = 0;
  std::int64_t tickMs = 0;
};

FakeClock& Fake() {
  static FakeClock fake;
  return fake;
}

std::chrono::steady_clock::time_point Start() {
  static const auto start = std::chrono::steady_clock::now();
  return start;
}

}  // namespace

// Whole seconds need no precise clock: the coarse one costs a fraction and
// is read for every line received and shown.
std::int64_t NowUnix() {
  if (Fake().active) return Fake().unixMs / 1000;
  timespec now;
  ::clock_gettime(CLOCK_REALTIME_COARSE, &now);
  return now.tv_sec;
}

std::int64_t CoarseTickMs() {
  if (Fake().active) return Fake().tickMs;
  timespec now;
  ::clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
  static const std::int64_t start = now.tv_sec * 1000 + now.tv_nsec / 1000000;
  return now.tv_sec * 1000 + now.tv_nsec / 1000000 - start + 1;
}

std::int64_t TickMs() {
  if (Fake().active) return Fake().tickMs;
  using namespace std::chrono;
  // +1 keeps the very first reading above zero: 0 means "no tick yet" to timer groups.
  return duration_cast<milliseconds>(steady_clock::now() - Start()).count() + 1;
}

void SetFakeClock(std::int64_t unixSeconds, std::int64_t tickMs) {
  Fake() = FakeClock{true, unixSeconds * 1000, tickMs};
}

void AdvanceFakeClock(std::int64_t ms) {
  Fake().unixMs += ms;
  Fake().tickMs += ms;
}

void ClearFakeClock() { Fake() = FakeClock{}; }

}  // namespace platform
