// On a real InspIRCd that offers them, the capabilities the link asks for
// do what the user sees: with echo-message each of the user's own lines is
// shown once, however it was typed; with away-notify a member who goes away
// is drawn greyed in the nick list, and back in colour on return, without a
// WHO poll.
#include <gtest/gtest.h>

#include <string>

#include "config/global_data.h"
#include "irc/desktop_port/recording_ui_services.h"
#include "irc/protocol/server_link.h"
#include "irc/state/target_list.h"
#include "irc/windows/channel_form.h"
#include "irc/windows/irc_user_list.h"
#include "irc/windows/server_form.h"
#include "platform/event_loop.h"
#include "support/inspircd_server.h"
#include "support/raw_client.h"
#include "support/test_app.h"
#include "support/view_text.h"

namespace {

bool WaitFor(const std::function<bool()>& done, int ms = 15000) { return platform::RunLoopUntil(done, ms); }

int Count(const TIRCView& view, const std::string& text) {
  int n = 0;
  for (int i = 0; i < view.Count(); ++i) n += view.Line(i).Text().find(text) != std::string::npos;
  return n;
}

}  // namespace

TEST(ModernNetworkLinkTest, EchoMessageAndAwayNotifyOnInspircd) {
  if (!InspircdServer::Available()) GTEST_SKIP() << "inspircd is not installed";
  EnsureQtApp();
  TempHome home;
  home.WriteFile("prefs.ini", "[Server]\nPingTimeout=0\nAutoReconnect=0\n");
  RecreateGlobalData();
  RecordedUIServices().Reset();
  InspircdServer server;
  ASSERT_TRUE(server.Start()) << server.Log();

  TIRCServerLink link;
  link.SetServerAddress("127.0.0.1");
  link.SetServerPort(server.Port());
  link.SetFirstNick("Primo");
  link.SetSecondNick("Primo_");
  link.SetUserName("primo");
  link.Connect();
  ASSERT_TRUE(WaitFor([&] { return link.Connected(); })) << ViewText(link.ServerWindow().View());
  ASSERT_TRUE(link.Capabilities().Enabled("echo-message"));
  ASSERT_TRUE(link.Capabilities().Enabled("away-notify"));

  RawClient bea;
  ASSERT_TRUE(bea.Connect(server.Port()));
  ASSERT_TRUE(bea.Register("bea"));
  bea.Send("JOIN #prova");
  ASSERT_FALSE(bea.WaitFor(" 366 ").empty());
  link.RunCommand("", "/JOIN #prova");
  TChannelForm* channel = nullptr;
  ASSERT_TRUE(WaitFor([&] {
    TIRCCommChanUser* t = link.Targets().Find("#prova");
    channel = t ? AsChannelForm(t->Window()) : nullptr;
    return channel && t->State()->Members().Count() == 2;
  }));

  // Typed three ways; each reaches bea once and is shown once.
  const struct {
    const char* typed;
    const char* shown;
  } lines[] = {{"testo scritto nella finestra", "testo scritto nella finestra"},
               {"/SAY #prova detto con say", "detto con say"},
               {"/ME saluta la stanza", "saluta la stanza"}};
  for (const auto& l : lines) {
    SCOPED_TRACE(l.typed);
    channel->SendText(l.typed);
    ASSERT_FALSE(bea.WaitFor(l.shown).empty());
    // A line of bea's after it: once it is shown, so is whatever came before.
    const std::string after = std::string("dopo: ") + l.shown;
    bea.Send("PRIVMSG #prova :" + after);
    ASSERT_TRUE(WaitFor([&] { return Count(channel->View(), after) == 1; })) << ViewText(channel->View());
    EXPECT_EQ(Count(channel->View(), l.shown), 2) << ViewText(channel->View());  // its own line and bea's
  }

  // bea goes away, then comes back.
  const TChannelMembers& members = link.Targets().Find("#prova")->State()->Members();
  bea.Send("AWAY :a pranzo");
  ASSERT_TRUE(WaitFor([&] { return members.Find("bea") && TIRCUserList::Greyed(*members.Find("bea")); }));
  EXPECT_FALSE(TIRCUserList::Greyed(*members.Find("Primo")));
  bea.Send("AWAY");
  ASSERT_TRUE(WaitFor([&] { return !TIRCUserList::Greyed(*members.Find("bea")); }));
  link.Quit("");
}
