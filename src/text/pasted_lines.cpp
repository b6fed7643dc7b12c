#include "text/pasted_lines.h"

TPastedLines::TPastedLines() {
  timer_.SetEnabled(false);
  timer_.SetInterval(kIntervalMs);
  timer_.SetOnTimer([this](TTimerEx&) { SendNext(); });
}

void TPastedLines::Send(const std::vector<std::string>& lines) {
  waiting_.insert(waiting_.end(), lines.begin(), lines.end());
  // While the clock runs, the lines wait their turn, also those of a paste
  // that follows the last line within the second.
  if (timer_.Enabled()) return;
  timer_.SetEnabled(true);
  SendNext();
}

void TPastedLines::Stop() {
  waiting_.clear();
  timer_.SetEnabled(false);
}

void TPastedLines::SendNext() {
  if (waiting_.empty()) {
    timer_.SetEnabled(false);
    return;
  }
  const std::string line = std::move(waiting_.front());
  waiting_.pop_front();
  // The handler may close the window and with it this object: nothing of
  // this object is used after it.
  if (OnLine) OnLine(line);
}
