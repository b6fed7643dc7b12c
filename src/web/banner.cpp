/*
 * Reads the banner settings once, when a TBanner is built. Start then fetches the page and arms a
 * timer whose ticks call Reload. Each finished download goes to OnPage and OnReloaded, and Follow
 * either hands a link outside or reloads the page.
 */
#include "web/banner.h"

#include <charconv>

#include "config/global_data.h"
#include "config/names.h"
#include "encoding/utf8.h"

TBannerSettings ReadBannerSettings() {
  const TGlobalData& g = GlobalData();
  TBannerSettings banner;
  banner.address = Trim(g.Read(settings::BannersURL));
  const std::string interval = Trim(g.Read(settings::BannersInterval));
  long long seconds = 0;
  // The whole trimmed text must be a number: "90" gives 90 seconds, "90s" or "0" keeps the default
  // 60, and "100000" is cut to 86400.
  const auto [end, error] = std::from_chars(interval.data(), interval.data() + interval.size(), seconds);
  if (error == std::errc() && end == interval.data() + interval.size() && seconds > 0)
    banner.intervalSeconds = static_cast<int>(std::min<long long>(seconds, 24 * 60 * 60));
  return banner;
}

bool LeavesBanner(const std::string& target, const std::string& bannerAddress) {
  return Trim(target) != Trim(bannerAddress);
}

namespace {

// A banner is a small page; anything larger is not one.
THTTPGet::TLimits BannerLimits() { return {256 * 1024, 10000, 20000}; }

}  // namespace

TBanner::TBanner() : settings_(ReadBannerSettings()), download_(BannerLimits()) {
  // The timer's callback points at this object and lives in its member, so it goes when the banner
  // does.
  reload_.OnTimeout = [this] { Reload(); };
}

void TBanner::Start() {
  if (!Wanted()) return;
  reload_.Start(settings_.intervalSeconds * 1000);
  Reload();
}

void TBanner::Reload() {
  if (!Wanted()) return;
  // When a download is still running, Get refuses and this reload is skipped.
  download_.Get(settings_.address, [this](const THttpResult& result) {
    if (result.ok && OnPage) OnPage(utf8::FromBytes(result.body));
    if (OnReloaded) OnReloaded(result.ok);
  });
}

void TBanner::Follow(const std::string& target) {
  if (LeavesBanner(target, settings_.address)) {
    if (OnOpenOutside) OnOpenOutside(target);
  } else {
    Reload();
  }
}
