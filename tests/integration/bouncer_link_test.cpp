// Through a bouncer: ZNC in front of ngircd, reached over TLS with the
// user's login as the server password. While Murmel is away, ZNC stays in
// the channel and keeps what is said there; when Murmel comes back, the
// channel opens again with what it missed, shown and logged with the time it
// was said (ZNC tags its replay with server-time).
#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <string>

#include "config/global_data.h"
#include "irc/desktop_port/recording_ui_services.h"
#include "irc/protocol/server_link.h"
#include "irc/windows/desktop_notices.h"
#include "irc/state/target_list.h"
#include "irc/windows/channel_form.h"
#include "irc/windows/server_form.h"
#include "platform/clock.h"
#include "platform/event_loop.h"
#include "text/time_texts.h"
#include "support/ngircd_server.h"
#include "support/test_app.h"
#include "support/test_certificates.h"
#include "support/view_text.h"
#include "support/znc_server.h"

namespace {

bool WaitFor(const std::function<bool()>& done, int ms = 20000) { return platform::RunLoopUntil(done, ms); }

TChannelForm* ChannelWindow(TIRCServerLink& link, const std::string& name) {
  TIRCCommChanUser* target = link.Targets().Find(name);
  return target ? dynamic_cast<TChannelForm*>(target->Window()) : nullptr;
}

}  // namespace

TEST(BouncerLinkTest, ZncOverTlsWithPassReplaysWhatWasMissed) {
  EnsureQtApp();
  if (!ZncServer::Available()) GTEST_SKIP() << "znc is not installed";
  TempHome home;
  TestCertificates certificates;
  ASSERT_TRUE(certificates.Ok()) << certificates.Error();
  ::setenv("SSL_CERT_FILE", certificates.CaFile().c_str(), 1);
  home.WriteFile("prefs.ini", "[Server]\nPingTimeout=0\nAutoReconnect=0\n[Logging]\nAutoChannel=1\nMessageTime=1\n"
                              "StripCodes=1\nPath=" + home.Path() + "logs/\n");
  RecreateGlobalData();
  RecordedUIServices().Reset();

  NgircdServer ircd;
  ASSERT_TRUE(ircd.Start()) << "ngircd did not start";
  ZncServer znc(certificates.Server());
  znc.SetUpstream(ircd.Port());
  znc.SetUser("lucia", "Bouncer-Segreto-55");
  znc.AddChannel("#rifugio");
  ASSERT_TRUE(znc.Start()) << znc.Log();

  TDesktopAttention attention;
  TIRCServerLink murmel;
  murmel.SetListener(&attention);
  murmel.SetServerAddress("127.0.0.1");
  murmel.SetServerPort("+" + std::to_string(znc.Port()));
  murmel.SetPassword(znc.LoginPassword());
  murmel.SetFirstNick("lucia");
  murmel.SetSecondNick("lucia_");
  murmel.SetUserName("lucia");
  murmel.Connect();
  ASSERT_TRUE(WaitFor([&] { return murmel.Connected(); })) << znc.Log();
  EXPECT_TRUE(ViewShows(murmel.ServerWindow().View(), "certificato verificato"));
  // ZNC was in the channel already: the link gets it on attaching.
  ASSERT_TRUE(WaitFor([&] { return ChannelWindow(murmel, "#rifugio") != nullptr; })) << znc.Log();

  // Murmel leaves; someone speaks in the channel meanwhile, on the real
  // server.
  murmel.Quit("a dopo");
  ASSERT_TRUE(WaitFor([&] { return !murmel.Connected(); }));
  TIRCServerLink other;
  other.SetServerAddress("127.0.0.1");
  other.SetServerPort(ircd.Port());
  other.SetFirstNick("Marco");
  other.SetSecondNick("Marco_");
  other.SetUserName("marco");
  other.Connect();
  ASSERT_TRUE(WaitFor([&] { return other.Connected(); }));
  other.RunCommand("", "/JOIN #rifugio");
  ASSERT_TRUE(WaitFor([&] { return ChannelWindow(other, "#rifugio") != nullptr; }));
  const std::int64_t said = platform::NowUnix();
  other.RunCommand("#rifugio", "/MSG #rifugio detto mentre eri via");
  other.RunCommand("#rifugio", "/MSG #rifugio lucia: ti cercavo");
  other.RunCommand("", "/MSG lucia scritto a te mentre eri via");
  // The line has reached the server (and ZNC) once an answer to a later
  // command comes back.
  other.RunCommand("", "/WHOIS Marco");
  ASSERT_TRUE(WaitFor([&] { return ViewShows(other.ServerWindow().View(), "Marco"); }));

  // Back through ZNC, a little later: the buffered line shows in the
  // channel window with the time it was said, not the time it came back.
  platform::RunLoopUntil([] { return false; }, 2500);
  const std::int64_t back = platform::NowUnix();
  murmel.Connect();
  ASSERT_TRUE(WaitFor([&] { return murmel.Connected(); })) << znc.Log();
  ASSERT_TRUE(WaitFor([&] {
    TChannelForm* window = ChannelWindow(murmel, "#rifugio");
    return window && ViewShows(window->View(), "detto mentre eri via");
  })) << znc.Log();
  EXPECT_TRUE(murmel.Capabilities().Enabled("server-time"));
  const TIRCView& view = ChannelWindow(murmel, "#rifugio")->View();
  std::int64_t shownAt = -1;
  for (int i = 0; i < view.Count(); ++i)
    if (view.Line(i).Text().find("detto mentre eri via") != std::string::npos) shownAt = view.Line(i).Created();
  EXPECT_GE(shownAt, said);
  EXPECT_LT(shownAt, back);
  // And logged with it: the channel's log has the line under that time.
  std::string logged;
  for (const auto& entry : std::filesystem::recursive_directory_iterator(home.Path() + "logs/"))
    if (entry.is_regular_file()) logged += ReadWholeFile(entry.path().string());
  EXPECT_NE(logged.find("[" + TimeStampText(shownAt) + "] <Marco> detto mentre eri via"), std::string::npos) << logged;
  // The login went only to the bouncer.
  EXPECT_FALSE(ViewShows(murmel.ServerWindow().View(), "Bouncer-Segreto-55"));

  // What ZNC played back is old news: shown, never a desktop notice. A
  // message said now is one.
  ASSERT_TRUE(WaitFor([&] {
    TIRCCommChanUser* query = murmel.Targets().Find("Marco");
    return query && query->Window() && ViewShows(static_cast<TChatForm*>(query->Window())->View(), "scritto a te");
  })) << znc.Log();
  EXPECT_TRUE(ViewShows(ChannelWindow(murmel, "#rifugio")->View(), "ti cercavo"));
  for (const TDesktopNotice& notice : RecordedUIServices().notices) ADD_FAILURE() << notice.summary << ": " << notice.body;
  other.RunCommand("", "/MSG lucia adesso ci sei");
  ASSERT_TRUE(WaitFor([&] { return !RecordedUIServices().notices.empty(); })) << znc.Log();
  ASSERT_EQ(RecordedUIServices().notices.size(), 1u);
  EXPECT_EQ(RecordedUIServices().notices[0].summary, "Messaggio privato da Marco");
  EXPECT_EQ(RecordedUIServices().notices[0].body, "adesso ci sei");
}
