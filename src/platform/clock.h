#pragma once
// Wall-clock seconds and monotonic milliseconds. Tests can set both, so that
// a 120-second expiry or a one-minute ban timer is checked without waiting.
#include <cstdint>

namespace platform {

// Seconds since 1970-01-01 UTC.
std::int64_t NowUnix();
// Milliseconds since the program started, never going back.
std::int64_t TickMs();
// The same within a few milliseconds, for frequent checks that need no more.
std::int64_t CoarseTickMs();

// While a fake clock is set, both readings come from it.
void SetFakeClock(std::int64_t unixSeconds, std::int64_t tickMs);
void AdvanceFakeClock(std::int64_t ms);
void ClearFakeClock();

}  // namespace platform
