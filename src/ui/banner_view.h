#pragma once
// The provider's banner at the top of a channel window: the page of the web
// settings, fetched in the background and shown as plain rich text (no
// scripts, nothing loaded from anywhere else), reloaded every few seconds.
// Its links open in the desktop's browser; the banner itself never goes to
// another address. Without a banner address it stays hidden and fetches
// nothing.
#include <QTextBrowser>
#include <QTimer>
#include <functional>
#include <string>

#include "web/banner.h"
#include "web/http_get.h"

class TBannerView : public QTextBrowser {
  Q_OBJECT
 public:
  explicit TBannerView(QWidget* parent = nullptr);
  const TBannerSettings& Settings() const { return settings_; }
  void Reload();
  // Opens a link that leaves the banner; the desktop's browser by default.
  std::function<void(const std::string& address)> OnOpenOutside;
  // A reload ended: shown, or failed and the old page kept (tests).
  std::function<void(bool ok)> OnReloaded;

 protected:
  QVariant loadResource(int type, const QUrl& name) override;

 private:
  TBannerSettings settings_;
  THTTPGet download_;
  QTimer reload_;
};
