#pragma once
// Work that may wait a long time (a host-name lookup asks the network) runs
// on a thread of its own, so that the UI thread never waits for it; what it
// found comes back to the UI thread's loop as a queued call.
#include <functional>

namespace platform {

// Runs `work` on a new thread; once it is over, `done` runs on the UI
// thread, after what is queued there by then. `work` must touch nothing the
// UI thread uses: it hands its result over through what both capture (a
// shared_ptr). When the loop is gone by then (the program is closing),
// `done` never runs. Answers false, and runs neither, when no thread could
// be started.
bool RunInBackground(std::function<void()> work, std::function<void()> done);

}  // namespace platform
