// The common extensions against a real InspIRCd with Atheme: the link asks
// for them, and a channel follows another user's address from the names
// reply (userhost-in-names), her account as she joins (extended-join) and
// logs in (account-notify), her new host (chghost), and the invitation she
// sends to someone else (invite-notify).
#include <gtest/gtest.h>

#include <functional>
#include <string>

#include "config/global_data.h"
#include "irc/commands/command_interpreter.h"
#include "irc/desktop_port/installed_desktop.h"
#include "irc/protocol/irc_texts.h"
#include "irc/protocol/server_link.h"
#include "irc/state/target_list.h"
#include "irc/windows/channel_form.h"
#include "irc/windows/server_form.h"
#include "platform/event_loop.h"
#include "support/inspircd_server.h"
#include "support/raw_client.h"
#include "support/test_app.h"
#include "support/view_text.h"

namespace {

bool WaitFor(const std::function<bool()>& done, int ms = 15000) { return platform::RunLoopUntil(done, ms); }

}  // namespace

TEST(ExtensionsLinkTest, AChannelFollowsAccountsHostsAndInvitationsOnInspircd) {
  if (!InspircdServer::ServicesAvailable()) GTEST_SKIP() << "inspircd or atheme-services is not installed";
  EnsureQtApp();
  TempHome home;
  home.WriteFile("prefs.ini", "[Server]\nPingTimeout=0\nAutoReconnect=0\n");
  RecreateGlobalData();
  InspircdServer server;
  server.EnableServices();
  server.AddVhost("bruna", "velo-2026", "velata.murmel.test");
  ASSERT_TRUE(server.Start()) << server.Log();
  ASSERT_TRUE(server.RegisterAccount("bruna", "Bruna-2026")) << server.Log();

  // Bruna is in the channel first; Carlo is on the network, not in it.
  RawClient bruna, carlo;
  ASSERT_TRUE(bruna.Connect(server.Port()) && bruna.Register("bruna"));
  ASSERT_TRUE(carlo.Connect(server.Port()) && carlo.Register("carlo"));
  bruna.Send("JOIN #ext");
  ASSERT_FALSE(bruna.WaitFor(" 366 ").empty());

  TIRCServerLink link;
  link.SetServerAddress("127.0.0.1");
  link.SetServerPort(std::to_string(server.Port()));
  link.SetFirstNick("murmel");
  link.SetSecondNick("murmel_");
  link.SetUserName("murmel");
  link.Connect();
  ASSERT_TRUE(WaitFor([&] { return link.Connected(); })) << ViewText(link.ServerWindow().View()) << server.Log();
  for (const char* capability :
       {"account-notify", "extended-join", "chghost", "userhost-in-names", "invite-notify", "batch"}) {
    EXPECT_TRUE(link.Capabilities().Enabled(capability)) << capability;
  }

  ExecuteCommand(link, "", "/JOIN #ext");
  auto window = [&]() -> TChannelForm* {
    TIRCCommChanUser* t = link.Targets().Find("#ext");
    return t ? AsChannelForm(t->Window()) : nullptr;
  };
  auto member = [&](const std::string& nick) -> const TChannelUser* {
    TChannelForm* w = window();
    return w ? w->State().Members().Find(nick) : nullptr;
  };
  // Her address comes with the names, before she says anything.
  ASSERT_TRUE(WaitFor([&] { return member("bruna") && member("murmel"); })) << server.Log();
  const std::string firstAddress = member("bruna")->Address;
  EXPECT_NE(firstAddress.find("@127.0.0.1"), std::string::npos) << firstAddress;
  EXPECT_EQ(member("bruna")->Account, "");
  EXPECT_EQ(member("murmel")->Address.find("murmel@"), 0u) << member("murmel")->Address;

  // She logs in: account-notify.
  bruna.Send("PRIVMSG NickServ :IDENTIFY bruna Bruna-2026");
  EXPECT_TRUE(WaitFor([&] { return member("bruna") && member("bruna")->Account == "bruna"; }))
      << (member("bruna") ? member("bruna")->Account : "(gone)") << server.Log();

  // She invites Carlo (while she is still the channel's operator): the
  // channel's window says so. The server tells only the channel's
  // operators, so she makes the user one first.
  bruna.Send("MODE #ext +o murmel");
  ASSERT_TRUE(WaitFor([&] { return member("murmel") && member("murmel")->Op; }));
  bruna.Send("INVITE carlo #ext");
  ASSERT_FALSE(carlo.WaitFor("INVITE carlo").empty());
  const std::string invited = irc_texts::Text(irc_texts::etInvitedSomeone, {"bruna", "carlo", "#ext"});
  EXPECT_TRUE(WaitFor([&] { return ViewShows(window()->View(), invited); }))
      << ViewText(window()->View()) << ViewText(link.ServerWindow().View());

  // She leaves and comes back: extended-join brings the account with her.
  bruna.Send("PART #ext");
  ASSERT_TRUE(WaitFor([&] { return !member("bruna"); }));
  bruna.Send("JOIN #ext");
  ASSERT_TRUE(WaitFor([&] { return member("bruna") != nullptr; }));
  EXPECT_EQ(member("bruna")->Account, "bruna");
  EXPECT_TRUE(ViewShows(window()->View(), "bruna"));

  // Her new host: chghost, and no line about it.
  const int linesBefore = window()->View().Count();
  bruna.Send("VHOST bruna velo-2026");
  EXPECT_TRUE(WaitFor([&] {
    return member("bruna") && member("bruna")->Address.find("@velata.murmel.test") != std::string::npos;
  })) << (member("bruna") ? member("bruna")->Address : "(gone)") << server.Log();
  EXPECT_EQ(window()->View().Count(), linesBefore) << ViewText(window()->View());


  link.Quit("");
  EXPECT_TRUE(WaitFor([&] { return !link.Connected(); }));
}
