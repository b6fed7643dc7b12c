// What a modern server announces of itself, as the link follows it on a
// real InspIRCd: its five member marks ordering the nick list, whether they
// come by mode changes or by the names of a fresh join, and its case rule
// deciding which names are the same conversation.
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

class ServerFeaturesLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!InspircdServer::Available()) GTEST_SKIP() << "inspircd is not installed";
    EnsureQtApp();
    home.WriteFile("prefs.ini", "[Server]\nPingTimeout=0\nAutoReconnect=0\n");
    RecreateGlobalData();
    RecordedUIServices().Reset();
  }

  // Murmel, registered on the server as "Primo".
  void Connect(TIRCServerLink& link) {
    link.SetServerAddress("127.0.0.1");
    link.SetServerPort(server.Port());
    link.SetFirstNick("Primo");
    link.SetSecondNick("Primo_");
    link.SetUserName("primo");
    link.Connect();
    ASSERT_TRUE(WaitFor([&] { return link.Connected(); })) << ViewText(link.ServerWindow().View()) << server.Log();
  }

  // Runs the loop until a client of the test has the answer to a PING it
  // sends now: the server has handled everything the client sent before.
  void Settle(RawClient& client, const std::string& token) {
    client.Send("PING :" + token);
    ASSERT_TRUE(WaitFor([&] {
      client.Poll();
      return client.Saw(token);
    }));
  }

  TempHome home;
  InspircdServer server;
};

std::string Names(const TChannelMembers& members) {
  std::string names;
  for (int i = 0; i < members.Count(); ++i) names += (i ? " " : "") + TIRCUserList::DisplayText(members.Item(i));
  return names;
}

}  // namespace

TEST_F(ServerFeaturesLinkTest, FiveMarksOrderTheNickList) {
  ASSERT_TRUE(server.Start()) << server.Log();
  TIRCServerLink link;
  ASSERT_NO_FATAL_FAILURE(Connect(link));
  EXPECT_EQ(link.Features().PrefixSymbols(), "~&@%+");
  link.RunCommand("", "/JOIN #prova");
  ASSERT_TRUE(WaitFor([&] {
    TIRCCommChanUser* t = link.Targets().Find("#prova");
    return t && t->State() && t->State()->Members().Count() == 1;
  }));

  RawClient capo, fondo, ammi, mezzo, voce, nessuno;
  struct Joiner {
    RawClient& client;
    const char* nick;
  } joiners[] = {{capo, "capo"}, {nessuno, "nessuno"}, {voce, "voce"}, {mezzo, "mezzo"}, {ammi, "ammi"}, {fondo, "fondo"}};
  for (const Joiner& j : joiners) {
    ASSERT_TRUE(j.client.Connect(server.Port()));
    ASSERT_TRUE(j.client.Register(j.nick)) << server.Log();
    j.client.Send("JOIN #prova");
  }
  capo.Send(std::string("OPER ") + InspircdServer::kOperName + " " + InspircdServer::kOperPassword);
  ASSERT_FALSE(capo.WaitFor(" 381 ").empty()) << server.Log();
  // The founder mode is given by the server's operator, the others by Murmel
  // as the channel's op; half-op and voice travel on one line.
  capo.Send("SAMODE #prova +qa fondo ammi");
  link.RunCommand("#prova", "/MODE #prova +hv mezzo voce");
  ASSERT_NO_FATAL_FAILURE(Settle(capo, "modi-dati"));
  const TChannelMembers& members = link.Targets().Find("#prova")->State()->Members();
  const std::string expected = "~fondo &ammi @Primo %mezzo +voce capo nessuno";
  EXPECT_TRUE(WaitFor([&] { return Names(members) == expected; })) << Names(members);

  // The same order from the names of a fresh join, where multi-prefix gives
  // every mark at once.
  capo.Send("SAMODE #prova +o fondo");
  ASSERT_NO_FATAL_FAILURE(Settle(capo, "op-al-fondatore"));
  link.RunCommand("#prova", "/PART #prova");
  ASSERT_TRUE(WaitFor([&] { return link.Targets().Find("#prova") == nullptr; }));
  link.RunCommand("", "/JOIN #prova");
  ASSERT_TRUE(WaitFor([&] {
    TIRCCommChanUser* t = link.Targets().Find("#prova");
    return t && t->State() && Names(t->State()->Members()) == "~fondo &ammi %mezzo +voce capo nessuno Primo";
  })) << (link.Targets().Find("#prova") ? Names(link.Targets().Find("#prova")->State()->Members()) : "");
  const TChannelMembers& rejoined = link.Targets().Find("#prova")->State()->Members();
  EXPECT_TRUE(rejoined.Find("fondo")->Op);
  EXPECT_FALSE(rejoined.Find("mezzo")->Op);

  // Taking the founder mode leaves fondo the op the names said it was.
  capo.Send("SAMODE #prova -q fondo");
  EXPECT_TRUE(WaitFor([&] { return Names(rejoined).rfind("&ammi @fondo %mezzo", 0) == 0; })) << Names(rejoined);
  link.Quit("");
}

TEST_F(ServerFeaturesLinkTest, CaseRuleOfTheServerDecidesWhichNamesAreOne) {
  const struct {
    const char* mapping;
    bool bracketsFold;
  } cases[] = {{"rfc1459", true}, {"ascii", false}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.mapping);
    InspircdServer ircd;
    ircd.SetCasemapping(c.mapping);
    ASSERT_TRUE(ircd.Start()) << ircd.Log();
    TIRCServerLink link;
    link.SetServerAddress("127.0.0.1");
    link.SetServerPort(ircd.Port());
    link.SetFirstNick("Primo");
    link.SetSecondNick("Primo_");
    link.SetUserName("primo");
    link.Connect();
    ASSERT_TRUE(WaitFor([&] { return link.Connected(); })) << ViewText(link.ServerWindow().View());

    RawClient bob;
    ASSERT_TRUE(bob.Connect(ircd.Port()));
    ASSERT_TRUE(bob.Register("[Bob]"));
    bob.Send("PRIVMSG Primo :ciao da Bob");
    ASSERT_TRUE(WaitFor([&] { return link.Targets().Find("[Bob]") != nullptr; }));
    // The user answers to the name as typed with the other brackets.
    link.RunCommand("", "/MSG {bob} ti rispondo");
    EXPECT_EQ(link.Targets().Find("{bob}") != nullptr, c.bracketsFold);
    if (c.bracketsFold) {
      EXPECT_FALSE(bob.WaitFor("ti rispondo").empty());
      EXPECT_EQ(link.Targets().Find("{bob}")->Name(), "[Bob]");
    }
    link.Quit("");
    ASSERT_TRUE(WaitFor([&] { return !link.Connected(); }));
  }
}
