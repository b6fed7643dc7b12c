#include "ui/banner_view.h"

#include <QDesktopServices>
#include <QUrl>

#include "text/utf8.h"
#include "ui/qt_text.h"

namespace {

// A banner is a small page; anything larger is not one.
THTTPGet::TLimits BannerLimits() { return {256 * 1024, 10000, 20000}; }

}  // namespace

TBannerView::TBannerView(QWidget* parent)
    : QTextBrowser(parent), settings_(ReadBannerSettings()), download_(BannerLimits()) {
  setObjectName(QStringLiteral("Banner"));
  setOpenLinks(false);
  setOpenExternalLinks(false);
  setFrameStyle(QFrame::NoFrame);
  setFixedHeight(60);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  OnOpenOutside = [](const std::string& address) { QDesktopServices::openUrl(QUrl(ToQString(address))); };
  connect(this, &QTextBrowser::anchorClicked, this, [this](const QUrl& url) {
    const std::string target = FromQString(url.toString());
    if (LeavesBanner(target, settings_.address)) {
      if (OnOpenOutside) OnOpenOutside(target);
    } else {
      Reload();
    }
  });
  if (settings_.address.empty()) {
    hide();
    return;
  }
  reload_.setInterval(settings_.intervalSeconds * 1000);
  connect(&reload_, &QTimer::timeout, this, &TBannerView::Reload);
  reload_.start();
  Reload();
}

void TBannerView::Reload() {
  if (settings_.address.empty()) return;
  // A download still running is left to finish; the next tick tries again.
  download_.Get(settings_.address, [this](const THttpResult& result) {
    // A failed reload keeps what the banner shows.
    if (result.ok) setHtml(ToQString(utf8::FromBytes(result.body)));
    if (OnReloaded) OnReloaded(result.ok);
  });
}

QVariant TBannerView::loadResource(int, const QUrl&) {
  // Nothing is read from the disk or anywhere else on the page's word.
  return {};
}
