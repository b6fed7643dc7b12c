#pragma once
// The time a line shown or logged now carries: the present, unless the
// line being handled says when it was sent (a bouncer replaying what the
// user missed tags each line with its time), in which case every line it
// gives rise to carries that time.
#include <cstdint>

// Seconds since 1970.
std::int64_t LineTimeNow();

// While it lives, lines carry `sentUnix`; scopes nest.
class TScopedLineTime {
 public:
  explicit TScopedLineTime(std::int64_t sentUnix);
  ~TScopedLineTime();
  TScopedLineTime(const TScopedLineTime&) = delete;
  TScopedLineTime& operator=(const TScopedLineTime&) = delete;

 private:
  bool hadTime_;
  std::int64_t previous_;
};
