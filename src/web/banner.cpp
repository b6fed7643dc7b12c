#include "web/banner.h"

#include <charconv>

#include "config/global_data.h"
#include "config/names.h"

TBannerSettings ReadBannerSettings() {
  const TGlobalData& g = GlobalData();
  TBannerSettings banner;
  banner.address = Trim(g.Read(settings::BannersURL));
  const std::string interval = Trim(g.Read(settings::BannersInterval));
  long long seconds = 0;
  const auto [end, error] = std::from_chars(interval.data(), interval.data() + interval.size(), seconds);
  if (error == std::errc() && end == interval.data() + interval.size() && seconds > 0)
    banner.intervalSeconds = static_cast<int>(std::min<long long>(seconds, 24 * 60 * 60));
  return banner;
}

bool LeavesBanner(const std::string& target, const std::string& bannerAddress) {
  return Trim(target) != Trim(bannerAddress);
}
