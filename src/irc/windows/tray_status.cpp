/*
 * Counts notices that arrive until Seen resets the count together with the latest summary, and
 * builds the tooltip text from both.
 */
#include "irc/windows/tray_status.h"

void TTrayStatus::Unread(const TDesktopNotice& notice) {
  ++unread_;
  latest_ = notice.summary;
}

void TTrayStatus::Seen() {
  unread_ = 0;
  latest_.clear();
}

std::string TTrayStatus::ToolTip() const {
  if (unread_ == 0) return "Murmel";
  const std::string count = unread_ == 1 ? "1 novità" : std::to_string(unread_) + " novità";
  return "Murmel - " + count + "\n" + latest_;
}
