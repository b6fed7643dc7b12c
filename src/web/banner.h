#pragma once
// The provider's banner at the top of channel windows: a page shown as it
// is (no scripts run), reloaded every few seconds. A link followed inside
// the banner opens in the desktop's browser instead, unless it leads to
// the banner page itself.
#include <functional>
#include <string>

#include "platform/platform_timer.h"
#include "web/http_get.h"

struct TBannerSettings {
  std::string address;  // empty: no banner
  int intervalSeconds = 60;
};

// Banners/URL and Banners/Interval of the web settings; an interval that is
// no positive number reads as 60 seconds, one over a day as a day.
TBannerSettings ReadBannerSettings();

// Whether following `target` from the banner leaves the banner page.
bool LeavesBanner(const std::string& target, const std::string& bannerAddress);

// One window's banner: the page fetched in the background and again every
// Interval seconds, and where its links lead.
class TBanner {
 public:
  TBanner();
  const TBannerSettings& Settings() const { return settings_; }
  // Without an address there is no banner: nothing is fetched, ever.
  bool Wanted() const { return !settings_.address.empty(); }
  // The first fetch and the reload timer, once the callbacks are set.
  void Start();
  // A download still running is left to finish; the next tick tries again.
  void Reload();
  // A link of the page was followed: another page opens outside, the
  // banner's own address only reloads it.
  void Follow(const std::string& target);

  // The page arrived (UTF-8); a failed reload brings nothing and the old
  // page stays.
  std::function<void(const std::string& page)> OnPage;
  std::function<void(bool ok)> OnReloaded;
  std::function<void(const std::string& address)> OnOpenOutside;

 private:
  TBannerSettings settings_;
  THTTPGet download_;
  platform::PlatformTimer reload_;
};
