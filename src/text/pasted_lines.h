#pragma once
// Several pasted lines go out one by one, each as if the user had typed it,
// at a pace servers accept: the first at once, the others one a second, so
// that a pasted page never gets the user thrown off for flooding.
#include <cstddef>
#include <deque>
#include <functional>
#include <string>
#include <vector>

#include "platform/timers.h"

class TPastedLines {
 public:
  static constexpr int kIntervalMs = 1000;

  TPastedLines();
  // Where each line goes when its turn comes.
  std::function<void(const std::string& line)> OnLine;

  // Queues the lines behind any still waiting.
  void Send(const std::vector<std::string>& lines);
  std::size_t Waiting() const { return waiting_.size(); }
  // Drops what has not gone out (the window closes).
  void Stop();

 private:
  void SendNext();

  std::deque<std::string> waiting_;
  TTimerEx timer_;
};
