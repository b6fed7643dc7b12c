/*
 * The queue owns its commands and runs them oldest first; each is removed before it runs, so one
 * it adds goes to the back.
 */
#include "platform/idle_queue.h"

void TCommandList::Add(std::unique_ptr<TIdleCommand> command) {
  // A null command is dropped.
  if (command) commands_.push_back(std::move(command));
}

bool TCommandList::ExecuteOne() {
  if (busy_ || commands_.empty()) return false;
  busy_ = true;
  std::unique_ptr<TIdleCommand> command = std::move(commands_.front());
  commands_.pop_front();
  command->Execute();
  busy_ = false;
  return true;
}

int TCommandList::ExecutePending(int limit) {
  int ran = 0;
  while (ran < limit && HasPending() && ExecuteOne()) ++ran;
  return ran;
}

TCommandList& IdleCommands() {
  static TCommandList list;
  return list;
}
