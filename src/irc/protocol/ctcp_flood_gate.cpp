#include "irc/protocol/ctcp_flood_gate.h"

#include <algorithm>

#include "config/global_data.h"

bool TCtcpFloodGate::Allow(bool isPing, std::int64_t nowSeconds) {
  const TGlobalData& g = GlobalData();
  const bool dontReply = g.Read(settings::CtcpDontReply);
  bool allowed = !dontReply;
  if (!dontReply && !isPing) allowed = !g.Read(settings::CtcpOnlyPing);
  // A refused request is not counted.
  if (!allowed || !g.Read(settings::CtcpFloodLimitMsgsEnable)) return allowed;
  requests_.push_back(nowSeconds);
  if (requests_.size() == 1) return true;
  const std::int64_t span = requests_.back() - requests_.front();
  if (span <= g.Read(settings::CtcpFloodLimitMsgsTime)) {
    // Refused requests count too, so a steady flood keeps the window shut.
    // Past the limit only "more than the limit" matters: the records in
    // between are not kept, so a flood cannot make the list grow.
    const std::size_t limit = static_cast<std::size_t>(std::max(0, g.Read(settings::CtcpFloodLimitMsgs)));
    if (requests_.size() <= limit) return true;
    if (requests_.size() > limit + 1) requests_.erase(requests_.begin() + 1);
    return false;
  }
  // The first request past the window opens a new one.
  requests_.erase(requests_.begin(), requests_.end() - 1);
  return true;
}
