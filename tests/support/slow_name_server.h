#pragma once
// A name server that takes its time, for the lifetime of the object: every
// host name the process looks up waits the given time on the lookup's
// worker thread, then resolves to 127.0.0.1. Nothing is asked of the
// network; the sockets connect for real to the address answered.
#include <atomic>

class SlowNameServer {
 public:
  explicit SlowNameServer(int delayMs);
  ~SlowNameServer();
  SlowNameServer(const SlowNameServer&) = delete;
  SlowNameServer& operator=(const SlowNameServer&) = delete;

  // Lookups answered so far, by any SlowNameServer of the process.
  static int Answered();
  // Runs the event loop until `count` lookups were answered in all and the
  // answers handed back to the loop were handled; false when they did not
  // come within `timeoutMs`.
  static bool WaitForAnswers(int count, int timeoutMs = 20000);
};
