/*
 * Sets up the banner's browser widget so it never follows a link itself: clicks go to
 * banner_.Follow, pages arrive through banner_.OnPage, and outside addresses open through
 * QDesktopServices. When banner_ is not wanted the widget hides before anything starts.
 */
#include "ui/banner_view.h"

#include <QDesktopServices>
#include <QUrl>

#include "ui/qt_text.h"

TBannerView::TBannerView(QWidget* parent) : QTextBrowser(parent) {
  setObjectName(QStringLiteral("Banner"));
  // With both off, a click only emits anchorClicked for the handler below.
  setOpenLinks(false);
  setOpenExternalLinks(false);
  setFrameStyle(QFrame::NoFrame);
  setFixedHeight(60);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  banner_.OnPage = [this](const std::string& page) { setHtml(ToQString(page)); };
  banner_.OnOpenOutside = [](const std::string& address) { QDesktopServices::openUrl(QUrl(ToQString(address))); };
  connect(this, &QTextBrowser::anchorClicked, this,
          [this](const QUrl& url) { banner_.Follow(FromQString(url.toString())); });
  if (!banner_.Wanted()) {
    hide();
    return;
  }
  banner_.Start();
}

QVariant TBannerView::loadResource(int, const QUrl&) {
  // Nothing is read from the disk or anywhere else on the page's word.
  return {};
}
