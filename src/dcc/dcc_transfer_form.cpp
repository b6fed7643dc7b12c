/*
 * Drives the transfer window's display from the counts the transfer thread publishes. A 100 ms
 * refresh timer repaints only when the byte count has moved. The speed timer turns the bytes since
 * its last tick into the speed and time-left lines. Every change reaches the view through Changed.
 */
#include "dcc/dcc_transfer_form.h"

#include <algorithm>

#include "dcc/dcc_texts.h"
#include "dcc/dcc_transfer_text.h"
#include "text/positional_format.h"

TDccTransferForm::TDccTransferForm(const char* speedLabel) : speedLabel_(speedLabel) {
  speedTimer_.OnTimeout = [this] { SpeedTick(); };
  refreshTimer_.OnTimeout = [this] {
    // A stalled transfer leaves the byte count still, so the view is not repainted every 100 ms
    // for nothing.
    if (counts_.bytes == bytesAtLastRefresh_) return;
    bytesAtLastRefresh_ = counts_.bytes;
    Changed();
  };
}

int TDccTransferForm::Progress() const {
  const std::uint64_t done = counts_.bytes;
  // An empty file, or a count at or past the size, reads as complete and avoids dividing by zero;
  // 512 of 2048 bytes gives 250.
  if (size_ == 0 || done >= size_) return 1000;
  return static_cast<int>(done * 1000 / size_);
}

void TDccTransferForm::SetMinimized(bool minimized) {
  minimized_ = minimized;
  Changed();
}

void TDccTransferForm::SpeedTick() {
  const std::uint64_t done = counts_.bytes;
  const std::uint64_t speed = (done - bytesAtLastTick_) / (kSpeedIntervalMs / 1000);
  speedText_ = speedLabel_ + std::to_string(speed) + " bps";
  // Skipped at zero speed, which keeps the previous time text; 6000 bytes left at 1000 per second
  // gives DccDurationText(6).
  if (speed != 0) timeText_ = FormatPositional(dcc_texts::kTimeLeft, {DccDurationText((size_ - std::min(done, size_)) / speed)});
  figuresShown_ = FiguresAllowed();
  bytesAtLastTick_ = done;
  Changed();
}

void TDccTransferForm::StopTimers() {
  speedTimer_.Stop();
  refreshTimer_.Stop();
}

void TDccTransferForm::Changed() {
  if (OnChanged) OnChanged();
}
