#pragma once
// Work that an event handler leaves for the application's idle turn: dialogs
// must not open inside a socket event, so offers, invitations and the like
// are queued here and run when the event queue has drained.
#include <deque>
#include <memory>

class TIdleCommand {
 public:
  virtual ~TIdleCommand() = default;
  virtual void Execute() = 0;
};

class TCommandList {
 public:
  void Add(std::unique_ptr<TIdleCommand> command);
  bool HasPending() const { return !commands_.empty(); }
  std::size_t Count() const { return commands_.size(); }
  // Runs the first command, unless one is already running (a command that
  // pumps the event loop must not be re-entered). Answers whether one ran.
  bool ExecuteOne();
  // What one idle turn does: at most `limit` commands, one after another.
  int ExecutePending(int limit = kPerIdleTurn);
  void Clear() { commands_.clear(); }

  static constexpr int kPerIdleTurn = 16;

 private:
  std::deque<std::unique_ptr<TIdleCommand>> commands_;
  bool busy_ = false;
};

// The process-wide queue.
TCommandList& IdleCommands();
