#pragma once
// The engine's only window on Qt's event loop: queued calls, the idle hook and
// pumping the loop from tests. Everything here runs on the UI thread.
#include <functional>

namespace platform {

// Runs `call` later on the UI thread, after everything already queued.
// Calls posted in a row run in the order they were posted.
void PostToLoop(std::function<void()> call);

// The hook runs whenever the event queue has drained (the application's idle
// turn). One hook for the process; an empty function removes it.
void SetIdleHook(std::function<void()> hook);

// Asks for another idle turn even though no event is pending (used when the
// idle hook left work behind).
void WakeForIdle();

// For tests and benchmarks: runs the loop until `done` answers true or
// `timeoutMs` passes; answers whether `done` was reached.
bool RunLoopUntil(const std::function<bool()>& done, int timeoutMs);

// For tests and fuzzing: handles what is queued and what that queues in
// turn, until nothing is left or `maxMs` passed. Never waits for new events,
// so a caller that handed in work gets it all done without a fixed sleep.
void RunLoopUntilIdle(int maxMs);

}  // namespace platform
