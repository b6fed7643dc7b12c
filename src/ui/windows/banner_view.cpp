#include "ui/windows/banner_view.h"

#include <QDesktopServices>
#include <QUrl>

#include "ui/desktop/qt_text.h"
#include "web/rich_text_guard.h"

TBannerView::TBannerView(QWidget* parent) : QTextBrowser(parent) {
  setObjectName(QStringLiteral("Banner"));
  setOpenLinks(false);
  setOpenExternalLinks(false);
  setFrameStyle(QFrame::NoFrame);
  setFixedHeight(60);
  setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  // Qt's rich text sees only pages within the guard's bounds; any other is
  // shown as its text, after the reason.
  banner_.OnPage = [this](const std::string& page) {
    const TGuardedPage guarded = GuardRichText(page);
    if (guarded.rich) setHtml(ToQString(guarded.html));
    else setPlainText(ToQString(guarded.why + "\n" + guarded.text));
  };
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
  // Nothing is read from the disk or anywhere else on the page's word. An
  // empty answer, not a null one: for a null answer the document would open
  // a local file of that name by itself.
  return QVariant(QByteArray());
}
