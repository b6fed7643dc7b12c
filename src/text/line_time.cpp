#include "text/line_time.h"

#include "platform/clock.h"

namespace {
// Lines are made on the interface thread only.
bool g_set = false;
std::int64_t g_time = 0;
}  // namespace

std::int64_t LineTimeNow() { return g_set ? g_time : platform::NowUnix(); }

TScopedLineTime::TScopedLineTime(std::int64_t sentUnix) : hadTime_(g_set), previous_(g_time) {
  g_set = true;
  g_time = sentUnix;
}

TScopedLineTime::~TScopedLineTime() {
  g_set = hadTime_;
  g_time = previous_;
}
