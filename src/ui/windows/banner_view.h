#pragma once
// The provider's banner at the top of a channel window: the page is shown
// as plain rich text (no scripts, nothing loaded from anywhere else) and
// its links go to the banner's behaviour, which opens them in the desktop's
// browser. Without a banner address the view stays hidden.
#include <QTextBrowser>

#include "web/banner.h"

class TBannerView : public QTextBrowser {
  Q_OBJECT
 public:
  explicit TBannerView(QWidget* parent = nullptr);
  TBanner& Banner() { return banner_; }

 protected:
  QVariant loadResource(int type, const QUrl& name) override;

 private:
  TBanner banner_;
};
