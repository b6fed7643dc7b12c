// The provider's banner in a channel window, fed by a real web server on
// loopback.
#include <gtest/gtest.h>

#include <QApplication>
#include <QTextDocument>

#include "config/global_data.h"
#include "platform/event_loop.h"
#include "support/http_server.h"
#include "support/test_app.h"
#include "ui/windows/banner_view.h"

namespace {

class BannerViewTest : public ::testing::Test {
 protected:
  void SetUp() override {
    RecreateGlobalData();
    ASSERT_TRUE(web.Started());
  }
  void TearDown() override { RecreateGlobalData(); }
  TempHome home;
  HttpServer web;
};

TEST_F(BannerViewTest, WithoutAnAddressItStaysHiddenAndFetchesNothing) {
  TBannerView banner;
  EXPECT_TRUE(banner.isHidden());
  EXPECT_TRUE(banner.toPlainText().isEmpty());
}

TEST_F(BannerViewTest, ShowsThePageReloadsItAndSendsForeignLinksToTheDesktop) {
  web.Serve("banner.html",
            "<html><body><script>document.write('script')</script><b>Offerta del giorno</b> "
            "<a href=\"http://altro.example.org/promo\">vai</a></body></html>");
  GlobalData().IniWeb.WriteString("Banners", "URL", web.Address("banner.html"));
  GlobalData().IniWeb.WriteString("Banners", "Interval", "1");
  TBannerView banner;
  std::vector<std::string> opened;
  banner.Banner().OnOpenOutside = [&](const std::string& address) { opened.push_back(address); };
  int loads = 0;
  banner.Banner().OnReloaded = [&](bool ok) { loads += ok; };
  ASSERT_TRUE(platform::RunLoopUntil([&] { return loads > 0; }, 10000));
  EXPECT_TRUE(banner.toPlainText().contains(QStringLiteral("Offerta del giorno")));
  // Scripts never run: their text is not written into the page.
  EXPECT_FALSE(banner.toPlainText().contains(QStringLiteral("script')")));

  web.Serve("banner.html", "<html><body>Nuova offerta: caffè</body></html>");
  ASSERT_TRUE(platform::RunLoopUntil([&] { return banner.toPlainText().contains(QStringLiteral("caffè")); }, 10000));

  emit banner.anchorClicked(QUrl(QStringLiteral("http://altro.example.org/promo")));
  EXPECT_EQ(opened, std::vector<std::string>{"http://altro.example.org/promo"});
  // A link to the banner itself only reloads it.
  const int before = loads;
  emit banner.anchorClicked(QUrl(QString::fromStdString(web.Address("banner.html"))));
  EXPECT_EQ(opened.size(), 1u);
  ASSERT_TRUE(platform::RunLoopUntil([&] { return loads > before; }, 10000));
}

TEST_F(BannerViewTest, AFailedReloadKeepsWhatIsShown) {
  web.Serve("banner.html", "<p>Primo</p>");
  GlobalData().IniWeb.WriteString("Banners", "URL", web.Address("banner.html"));
  TBannerView banner;
  std::vector<bool> reloads;
  banner.Banner().OnReloaded = [&](bool ok) { reloads.push_back(ok); };
  ASSERT_TRUE(platform::RunLoopUntil([&] { return reloads.size() == 1; }, 10000));
  web.Remove("banner.html");
  banner.Banner().Reload();
  ASSERT_TRUE(platform::RunLoopUntil([&] { return reloads.size() == 2; }, 10000));
  EXPECT_EQ(reloads, (std::vector<bool>{true, false}));
  EXPECT_EQ(banner.toPlainText(), QStringLiteral("Primo"));
}

// A page of three thousand nested tables (about 99 KB, as anyone on the
// path of a plain http banner could send) used to overflow the stack in
// Qt's layout; it is shown as text, after the reason. Pictures of a page
// load nothing, from the disk or the network.
TEST_F(BannerViewTest, AHostilePageIsShownAsTextAndPicturesLoadNothing) {
  std::string nested;
  for (int i = 0; i < 3000; ++i) nested += "<table><tr><td>";
  nested += "fondo";
  web.Serve("banner.html", nested);
  GlobalData().IniWeb.WriteString("Banners", "URL", web.Address("banner.html"));
  TBannerView banner;
  banner.resize(600, 60);
  banner.show();
  int loads = 0;
  banner.Banner().OnReloaded = [&](bool ok) { loads += ok; };
  ASSERT_TRUE(platform::RunLoopUntil([&] { return loads > 0; }, 10000));
  QApplication::processEvents();
  EXPECT_TRUE(banner.toPlainText().startsWith(QStringLiteral("Pagina mostrata come testo")));
  EXPECT_TRUE(banner.toPlainText().contains(QStringLiteral("fondo")));

  web.Serve("immagine.png", "non un'immagine");
  web.Serve("banner.html", "<p>Con immagini <img src=\"file:///etc/hostname\"> <img src=\"" +
                               web.Address("immagine.png") + "\"></p>");
  banner.Banner().Reload();
  ASSERT_TRUE(platform::RunLoopUntil([&] { return loads > 1; }, 10000));
  QApplication::processEvents();
  EXPECT_TRUE(banner.toPlainText().contains(QStringLiteral("Con immagini")));
  for (const QUrl& image : {QUrl(QStringLiteral("file:///etc/hostname")),
                            QUrl(QString::fromStdString(web.Address("immagine.png")))}) {
    const QVariant loaded = banner.document()->resource(QTextDocument::ImageResource, image);
    EXPECT_TRUE(loaded.toByteArray().isEmpty()) << image.toString().toStdString();
  }
}

}  // namespace
