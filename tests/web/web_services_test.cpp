// Downloads against a real web server on loopback: the downloader's limits,
// the version check and the provider's message of the day.
#include <gtest/gtest.h>

#include <chrono>
#include <filesystem>

#include "config/global_data.h"
#include "platform/event_loop.h"
#include "support/http_server.h"
#include "support/server_process.h"
#include "support/test_app.h"
#include "web/banner.h"
#include "web/http_get.h"
#include "web/provider_motd.h"
#include "web/provider_settings.h"
#include "web/version_check.h"

namespace {

// Upper bound on each wait for the event loop, so a test that never hears back fails instead of
// hanging.
constexpr int kWaitMs = 10000;

class WebServicesTest : public ::testing::Test {
 protected:
  // Sets up the Qt application and fresh global settings; the loopback server must be up, or the
  // test stops here.
  void SetUp() override {
    EnsureQtApp();
    RecreateGlobalData();
    ASSERT_TRUE(web.Started()) << "python3 -m http.server did not start";
  }
  // Resets the global settings so keys written by one test do not reach the next.
  void TearDown() override { RecreateGlobalData(); }

  // Runs the event loop until the download of `get` reported.
  THttpResult Fetch(THTTPGet& get, const std::string& address) {
    // The callback fills seen and done; if the loop times out, an empty result is returned and the
    // failed expectation reports it.
    THttpResult seen;
    bool done = false;
    EXPECT_TRUE(get.Get(address, [&](const THttpResult& r) {
      seen = r;
      done = true;
    }));
    EXPECT_TRUE(platform::RunLoopUntil([&] { return done; }, kWaitMs));
    return seen;
  }

  // A version check that records its questions and the pages it opened.
  struct Check {
    std::vector<std::string> questions;
    std::vector<std::string> opened;
    bool answer = true;
    bool finished = false;
    bool ok = false;
    // The desk's first callback records each question and replies with answer, and the second
    // records each address the check asks to open.
    TVersionCheck check{TVersionCheck::TDesk{[this](const std::string& q) {
                                               questions.push_back(q);
                                               return answer;
                                             },
                                             [this](const std::string& a) { opened.push_back(a); }}};
    Check() {
      check.OnFinished = [this](bool success) {
        finished = true;
        ok = success;
      };
    }
    // Clears finished first so one Check can run several times, as the newer-version test does.
    void Run() {
      finished = false;
      check.Start();
      EXPECT_TRUE(platform::RunLoopUntil([&] { return finished; }, kWaitMs));
    }
  };

  TempHome home;
  HttpServer web;
};

TEST_F(WebServicesTest, TheDownloaderBringsTheWholeFileAndRefusesWhatIsTooLargeOrMissing) {
  web.Serve("piccolo.txt", "ciao");
  web.Serve("grande.txt", std::string(5000, 'x'));
  // With these limits the 4-byte file arrives and the 5000-byte one fails with an empty body.
  THTTPGet get(THTTPGet::TLimits{4096, 5000, 10000});
  const THttpResult small = Fetch(get, web.Address("piccolo.txt"));
  EXPECT_TRUE(small.ok) << small.error;
  EXPECT_EQ(small.body, "ciao");
  const THttpResult large = Fetch(get, web.Address("grande.txt"));
  EXPECT_FALSE(large.ok);
  EXPECT_TRUE(large.body.empty());
  EXPECT_FALSE(Fetch(get, web.Address("manca.txt")).ok);  // 404
  EXPECT_FALSE(Fetch(get, "file:///etc/passwd").ok);     // only http and https
  // A second request while one runs is refused.
  ASSERT_TRUE(get.Get(web.Address("piccolo.txt"), nullptr));
  EXPECT_FALSE(get.Get(web.Address("piccolo.txt"), nullptr));
  EXPECT_TRUE(platform::RunLoopUntil([&] { return !get.Busy(); }, kWaitMs));
}

// A server that misbehaves in every way a download can meet: each one ends
// the download as a failure within the limits, and nothing but http and
// https is ever followed. A gzip answer is read decoded, and its size
// counts decoded.
TEST_F(WebServicesTest, AHostileServerNeverOutlastsTheLimits) {
  const int port = FreeLoopbackPort();
  ServerProcess hostile;
  // The hostile server runs as its own python3 process on a free loopback port, logging into the
  // test home.
  ASSERT_TRUE(hostile.Start({"/usr/bin/python3", MURMEL_TEST_DATA_DIR "/../web/hostile_http.py", std::to_string(port)},
                            home.Path() + "hostile.log", port));
  const std::string base = "http://127.0.0.1:" + std::to_string(port) + "/";
  THTTPGet get(THTTPGet::TLimits{1024 * 1024, 2000, 3000});

  const THttpResult gzipped = Fetch(get, base + "gzip");
  EXPECT_TRUE(gzipped.ok) << gzipped.error;
  EXPECT_EQ(gzipped.body, "testo compresso, caff\xC3\xA8");

  for (const char* path : {"endless", "slow", "bomb", "loop", "to-file", "to-ftp", "not-http", "silent"}) {
    SCOPED_TRACE(path);
    const auto started = std::chrono::steady_clock::now();
    const THttpResult r = Fetch(get, base + path);
    const auto took = std::chrono::steady_clock::now() - started;
    EXPECT_FALSE(r.ok);
    EXPECT_TRUE(r.body.empty());
    EXPECT_FALSE(r.error.empty());
    // Each failure must come well under kWaitMs, so the downloader's own limits end it rather than
    // Fetch's wait.
    EXPECT_LT(took, std::chrono::seconds(5));
  }
}

TEST_F(WebServicesTest, ADownloaderThatGoesWhileItsRequestRunsHearsNothing) {
  web.Serve("f.txt", "x");
  bool heard = false;
  {
    // The downloader is destroyed with its request still running; the loop then runs and the
    // callback must never fire.
    THTTPGet get;
    get.Get(web.Address("f.txt"), [&](const THttpResult&) { heard = true; });
  }
  platform::RunLoopUntilIdle(500);
  EXPECT_FALSE(heard);
}

TEST_F(WebServicesTest, TheSameVersionStampAsksNothingButTheKeysAreRefreshed) {
  // Orb.dll in the home holds the installed settings, and SettingsFile points the check at the
  // served copy, whose ProgDate matches.
  home.WriteFile("Orb.dll", "[Upgrade]\nProgDate=20261201\n[Web]\nSearch=vecchio %s\n");
  web.Serve("orb.ini", "[Upgrade]\nProgDate=20261201\nBase=http://nuova.example.org/\nGoTo=scarica.html\n"
                       "[Web]\nSearch=\nGoTo2Name=Il portale\n");
  GlobalData().IniWeb.WriteString("Upgrade", "SettingsFile", web.Address("orb.ini"));
  Check c;
  bool refreshed = false;
  c.check.OnSettingsRefreshed = [&] { refreshed = true; };
  c.Run();
  EXPECT_TRUE(c.ok);
  EXPECT_TRUE(c.questions.empty());
  EXPECT_TRUE(c.opened.empty());
  EXPECT_TRUE(refreshed);
  const TIniManager& orb = GlobalData().IniWeb;
  EXPECT_EQ(orb.ReadString("Upgrade", "Base", ""), "http://nuova.example.org/");
  EXPECT_EQ(orb.ReadString("Web", "GoTo2Name", ""), "Il portale");
  // An empty key in the download leaves the setting alone.
  EXPECT_EQ(orb.ReadString("Web", "Search", ""), "vecchio %s");
  // The installed stamp stays; the download is gone.
  EXPECT_EQ(orb.ReadString("Upgrade", "ProgDate", ""), "20261201");
  EXPECT_FALSE(std::filesystem::exists(home.Path() + "Orbnew.dll"));
}

TEST_F(WebServicesTest, ANewerVersionAsksAndOpensItsPageUnlessTheAnswerIsNo) {
  home.WriteFile("Orb.dll", "[Upgrade]\nProgDate=20260101\n");
  web.Serve("orb.ini", "[Upgrade]\nProgDate=20261201\nBase=http://nuova.example.org\nGoTo=scarica.html\n");
  GlobalData().IniWeb.WriteString("Upgrade", "SettingsFile", web.Address("orb.ini"));
  Check c;
  c.Run();
  ASSERT_EQ(c.questions.size(), 1u);
  EXPECT_EQ(c.questions[0], TVersionCheck::QuestionText());
  EXPECT_EQ(c.opened, std::vector<std::string>{"http://nuova.example.org/scarica.html"});
  // The first run does not raise the installed date, so the second asks again; answering no opens
  // nothing.
  c.answer = false;
  c.Run();
  EXPECT_EQ(c.questions.size(), 2u);
  EXPECT_EQ(c.opened.size(), 1u);
}

// A settings file as large as a download may be (4 MiB, some 40 000
// sections) is parsed on a worker while the interface keeps turning: its keys
// arrive, the check counts as running until they do, and a second start in
// between changes nothing.
TEST_F(WebServicesTest, ALargeSettingsFileIsParsedBesideTheInterface) {
  home.WriteFile("Orb.dll", "[Upgrade]\nProgDate=20260101\n");
  std::string big;
  // Sections of four keys each are added until just under 4 MiB, then the Web key to check and an
  // unchanged ProgDate.
  for (int i = 0; big.size() < 4 * 1024 * 1024 - 4096; ++i)
    big += "[Rete" + std::to_string(i) + "]\nNick1=uno\nServer1=Uno|irc.example.org|6667\nCountServers=1\n";
  big += "[Web]\nGoTo2Name=Il portale \xCE\xA9\n[Upgrade]\nProgDate=20260101\n";
  web.Serve("orb.ini", big);
  GlobalData().IniWeb.WriteString("Upgrade", "SettingsFile", web.Address("orb.ini"));
  Check c;
  c.check.Start();
  EXPECT_TRUE(c.check.Running());
  int turns = 0;
  EXPECT_TRUE(platform::RunLoopUntil([&] {
    ++turns;
    if (c.check.Running()) c.check.Start();  // ignored while a check runs
    return c.finished;
  }, kWaitMs));
  EXPECT_TRUE(c.ok);
  // More than one turn shows the loop kept running while the file was parsed.
  EXPECT_GT(turns, 1);
  EXPECT_EQ(GlobalData().IniWeb.ReadString("Web", "GoTo2Name", ""), "Il portale \xCE\xA9");
  EXPECT_FALSE(std::filesystem::exists(home.Path() + "Orbnew.dll"));
}

TEST_F(WebServicesTest, ACheckThatCannotDownloadRearmsTheTimerAndChangesNothing) {
  home.WriteFile("Orb.dll", "[Upgrade]\nProgDate=1\n");
  // A free port that nothing listens on, so the download cannot connect.
  GlobalData().IniWeb.WriteString("Upgrade", "SettingsFile",
                                  "http://127.0.0.1:" + std::to_string(FreeLoopbackPort()) + "/orb.ini");
  const std::string before = home.ReadFile("Orb.dll");
  Check c;
  EXPECT_FALSE(c.check.TimerArmed());
  c.Run();
  EXPECT_FALSE(c.ok);
  // A failed check leaves the timer armed, asks nothing and leaves Orb.dll byte for byte as it
  // was.
  EXPECT_TRUE(c.check.TimerArmed());
  EXPECT_TRUE(c.questions.empty());
  EXPECT_EQ(home.ReadFile("Orb.dll"), before);

  // The same for an error page in place of the settings file.
  GlobalData().IniWeb.WriteString("Upgrade", "SettingsFile", web.Address("manca.ini"));
  const std::string now = home.ReadFile("Orb.dll");
  Check d;
  d.Run();
  EXPECT_FALSE(d.ok);
  EXPECT_TRUE(d.check.TimerArmed());
  EXPECT_EQ(home.ReadFile("Orb.dll"), now);
}

TEST_F(WebServicesTest, WithoutTheSettingsFilesAddressNobodyIsContacted) {
  Check c;
  c.Run();
  // With no SettingsFile key the check fails and still arms its timer.
  EXPECT_FALSE(c.ok);
  EXPECT_TRUE(c.check.TimerArmed());
}

class ProviderMotdTest : public WebServicesTest {
 protected:
  // Starts the message and runs the loop until it is ready or gone.
  std::optional<std::string> Run() {
    TProviderMotd motd;
    std::optional<std::string> text;
    bool ended = false;
    motd.OnReady = [&](const std::string& t) {
      text = t;
      ended = true;
    };
    motd.OnGone = [&] { ended = true; };
    motd.Start();
    EXPECT_TRUE(platform::RunLoopUntil([&] { return ended; }, TProviderMotd::kDelayMs + kWaitMs));
    return text;
  }
};

TEST_F(ProviderMotdTest, TheMessageIsShownAndAnErrorPageNever) {
  // Base is the server's motd folder and MoTD the file name within it.
  GlobalData().IniWeb.WriteString("Upgrade", "Base", web.Address("motd"));
  GlobalData().IniWeb.WriteString("Upgrade", "MoTD", "oggi.txt");
  web.Serve("motd/oggi.txt", "Buona giornata a tutti!\r\nOggi si parla di caff\xE8.\r\n");
  web.Serve("motd/errore.txt", "<!DOCTYPE html>\n<html><head><title>404</title></head></html>");
  // CRLF line ends become LF and the byte 0xE8 becomes UTF-8 è.
  EXPECT_EQ(Run(), std::optional<std::string>("Buona giornata a tutti!\nOggi si parla di caffè.\n"));
  GlobalData().IniWeb.WriteString("Upgrade", "MoTD", "errore.txt");
  // An HTML error page, a missing file and an empty name each end with no message.
  EXPECT_EQ(Run(), std::nullopt);
  GlobalData().IniWeb.WriteString("Upgrade", "MoTD", "manca.txt");
  EXPECT_EQ(Run(), std::nullopt);
  GlobalData().IniWeb.WriteString("Upgrade", "MoTD", "");
  EXPECT_EQ(Run(), std::nullopt);
}

TEST(ProviderMotdText, ErrorPagesAreToldByTheirTagsInAnyCase) {
  EXPECT_TRUE(TProviderMotd::IsErrorPage("<html><body>Not Found</body></html>"));
  EXPECT_TRUE(TProviderMotd::IsErrorPage("x <TiTlE>Errore</title>"));
  // Tag names match in any letter case, but a lone <b> and the word html in plain text are not
  // enough.
  EXPECT_FALSE(TProviderMotd::IsErrorPage("Si parla di <b> e di html"));
}

TEST(Banner, SettingsAndLinksThatLeaveThePage) {
  TempHome home;
  RecreateGlobalData();
  struct Case {
    const char* interval;
    int seconds;
  };
  // An empty, zero, negative or non-numeric interval falls back to 60 seconds, and a huge one is
  // capped at 86400.
  const Case cases[] = {{"", 60}, {"30", 30}, {"0", 60}, {"-5", 60}, {"x", 60}, {"999999999", 86400}};
  for (const Case& c : cases) {
    GlobalData().IniWeb.WriteString("Banners", "Interval", c.interval);
    EXPECT_EQ(ReadBannerSettings().intervalSeconds, c.seconds) << c.interval;
  }
  // Staying on the banner's own address is not leaving it; another host is.
  EXPECT_FALSE(LeavesBanner("http://b.example.org/banner.html", "http://b.example.org/banner.html"));
  EXPECT_TRUE(LeavesBanner("http://altro.example.org/", "http://b.example.org/banner.html"));
  // Clears the Banners key so it does not reach later tests.
  RecreateGlobalData();
}

}  // namespace
