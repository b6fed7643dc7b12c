#pragma once
// The provider's banner at the top of channel windows: a page shown as it
// is (no scripts run), reloaded every few seconds. A link followed inside
// the banner opens in the desktop's browser instead, unless it leads to
// the banner page itself.
#include <string>

struct TBannerSettings {
  std::string address;  // empty: no banner
  int intervalSeconds = 60;
};

// Banners/URL and Banners/Interval of the web settings; an interval that is
// no positive number reads as 60 seconds, one over a day as a day.
TBannerSettings ReadBannerSettings();

// Whether following `target` from the banner leaves the banner page.
bool LeavesBanner(const std::string& target, const std::string& bannerAddress);
