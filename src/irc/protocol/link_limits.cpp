/*
 * Applies the link's per-connection limits: CTCP replies go through the flood gate with the Unix
 * time, and query windows through a sliding count of tick timestamps.
 */
#include "irc/protocol/link_limits.h"

#include "config/global_data.h"
#include "irc/protocol/network_numbers.h"
#include "platform/clock.h"

bool TLinkLimits::AllowCtcpReply(bool isPing) { return ctcpGate_.Allow(isPing, platform::NowUnix()); }

bool TLinkLimits::MayOpenQueryWindow() {
  const TGlobalData& g = GlobalData();
  const int most = g.Read(settings::NewWindowsMax);
  const std::int64_t now = platform::TickMs();
  const std::int64_t since = now - SecondsToMilliseconds(g.Read(settings::NewWindowsTime));
  std::erase_if(queryWindowsOpened_, [since](std::int64_t t) { return t <= since; });
  // A refused opening is not recorded, so refusals do not lengthen the wait.
  if (static_cast<int>(queryWindowsOpened_.size()) >= most) return false;
  queryWindowsOpened_.push_back(now);
  return true;
}
