#pragma once
// The bounds a link puts on what other users can make it do: automatic CTCP
// answers (the flood gate), private windows opened by strangers, and the
// text playbacks running at once. Each is counted per connection.
#include <cstdint>
#include <vector>

#include "irc/protocol/ctcp_flood_gate.h"

class TLinkLimits {
 public:
  // The flood gate of automatic CTCP replies: whether one may go now.
  bool AllowCtcpReply(bool isPing);
  const TCtcpFloodGate& CtcpGate() const { return ctcpGate_; }
  // Whether another private window may open for a stranger's message now
  // (NewWindowsMax within NewWindowsTime); counts the window when it may.
  bool MayOpenQueryWindow();
  // Text playbacks running on the link (each has a timer in its group).
  int RunningPlaybacks() const { return playbacks_; }
  void CountPlayback(int change) { playbacks_ += change; }
  // The connection ended: the CTCP count starts again.
  void NewSession() { ctcpGate_.Clear(); }

 private:
  TCtcpFloodGate ctcpGate_;
  std::vector<std::int64_t> queryWindowsOpened_;  // program clock, ms
  int playbacks_ = 0;
};
