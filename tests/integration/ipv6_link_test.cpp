// The server link over IPv6, against a real ngircd listening on ::1 and
// 127.0.0.1: the address forms a user may type, and DCC offers, which can
// carry only an IPv4 address, made from a link that runs over IPv6.
#include <gtest/gtest.h>
#include <netinet/in.h>
#include <sys/socket.h>
#include <unistd.h>

#include "dcc/dcc_chat_form.h"
#include "dcc/dcc_negotiation.h"
#include "dcc/dcc_offer_text.h"
#include "dcc/dcc_texts.h"
#include "irc/commands/command_interpreter.h"
#include "irc/desktop_port/installed_desktop.h"
#include "irc/protocol/server_link.h"
#include "irc/windows/server_form.h"
#include "platform/event_loop.h"
#include "platform/idle_queue.h"
#include "support/dcc_test_windows.h"
#include "support/ngircd_server.h"
#include "support/raw_client.h"
#include "support/scripted_dcc_dialogs.h"
#include "support/server_process.h"
#include "support/test_app.h"
#include "support/view_text.h"

namespace {

class Ipv6LinkTest : public ::testing::Test {
 protected:
  // Recorded dialogs and queued idle commands are cleared first, so nothing from an earlier test
  // reaches this one. A machine without ::1 skips, but a missing ngircd fails.
  void SetUp() override {
    EnsureQtApp();
    RecordedUIServices().Reset();
    IdleCommands().Clear();
    if (!HasIpv6Loopback()) GTEST_SKIP() << "this machine has no IPv6 loopback address (::1)";
    ASSERT_TRUE(NgircdServer::Available()) << "ngircd is not installed";
    // This has to come before Start for ngircd to listen on ::1 as well.
    server.AlsoListenOnIPv6Loopback();
    ASSERT_TRUE(server.Start()) << "ngircd did not start";
  }
  void TearDown() override {
    CloseAllDccWindows();
    // Closing the DCC windows leaves work for the loop. It runs briefly before the idle queue is
    // emptied of what that work queued.
    platform::RunLoopUntilIdle(100);
    IdleCommands().Clear();
  }

  void Prepare(TIRCServerLink& link, const std::string& address, const std::string& nick) {
    link.SetNetworkName("Prova");
    link.SetServerAddress(address);
    link.SetServerPort(server.Port());
    link.SetFirstNick(nick);
    link.SetSecondNick(nick + "_");
    link.SetUserName("murmel");
  }

  // The program answers queued offers from its idle turn; here, while waiting.
  static bool WaitFor(const std::function<bool()>& done, int ms = 15000) {
    return platform::RunLoopUntil(
        [&] {
          IdleCommands().ExecutePending();
          return done();
        },
        ms);
  }

  TempHome home;
  NgircdServer server;
  ScriptedDccDialogs dialogs;
};

TEST_F(Ipv6LinkTest, TheLinkRegistersOverIPv6WhicheverWayTheAddressIsWritten) {
  const std::string port = std::to_string(server.Port());
  const struct {
    std::string address;
    int port;  // the link's own port setting
    const char* shown;
  } cases[] = {{"::1", server.Port(), "::1"},
               {"[::1]", server.Port(), "::1"},
               {"0:0:0:0:0:0:0:1", server.Port(), "0:0:0:0:0:0:0:1"},
               // The port written with the address wins over the setting.
               {"[::1]:" + port, 1, "::1"}};
  // `n` gives every case its own nick, seisei1 to seisei4, so a link still quitting does not hold
  // the next one's nick.
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.address);
    TIRCServerLink link;
    Prepare(link, c.address, "seisei" + std::to_string(++n));
    link.SetServerPort(c.port);
    link.Connect();
    ASSERT_TRUE(WaitFor([&] { return link.Connected(); })) << "no welcome over " << c.address;
    // The local address reads "::1" in every case, while the connecting line shows the address as
    // written: "0:0:0:0:0:0:0:1" stays expanded.
    EXPECT_EQ(link.LocalAddress(), "::1");
    EXPECT_TRUE(ViewShows(link.ServerWindow().View(), "- IP locale :\x02 ::1"));
    EXPECT_TRUE(ViewShows(link.ServerWindow().View(),
                          "- Connessione a \x02" + std::string(c.shown) + "\x02 sulla porta \x02" + port));
    // The server saw the user come from the IPv6 loopback.
    EXPECT_NE(link.OwnUserHost().find("::1"), std::string::npos) << link.OwnUserHost();
    link.Quit("ciao");
    // Lets the quit go out before the next case connects.
    platform::RunLoopUntilIdle(100);
  }
}

TEST_F(Ipv6LinkTest, AChatOfferedOverIPv6CarriesTheMachinesIPv4AddressAndConnects) {
  TDccNegotiation negotiation{dialogs, [] { return std::unique_ptr<TConferenceComponent>(); }};
  TIRCServerLink anna, bruno;
  Prepare(anna, "::1", "anna");
  // bruno uses IPv4, so the offer crosses from an IPv6 link to an IPv4 one.
  Prepare(bruno, "127.0.0.1", "bruno");
  anna.Connect();
  bruno.Connect();
  ASSERT_TRUE(WaitFor([&] { return anna.Connected() && bruno.Connected(); }));
  ASSERT_EQ(anna.LocalAddress(), "::1");

  // The expected address is computed the way the offer does, from anna's local address and the
  // machine's IPv4 addresses.
  const std::optional<std::string> own = DccOfferAddress(anna.LocalAddress(), TSockets::LocalIPv4Addresses());
  ASSERT_TRUE(own) << "the loopback link may always offer an IPv4 address";
  ASSERT_TRUE(ExecuteCommand(anna, "", "/CHAT bruno"));
  // Both ends live in this process, so an accepted offer shows as two chat windows. Index 0 is
  // taken to be anna's.
  ASSERT_TRUE(WaitFor([&] { return OpenDccWindowsOf<TDCCChatForm>().size() == 2; }));
  auto chats = OpenDccWindowsOf<TDCCChatForm>();
  TDCCChatForm& annas = *chats[0];
  TDCCChatForm& brunos = *chats[1];
  EXPECT_EQ(annas.AddressText(), *own + ":" + annas.Port());
  ASSERT_TRUE(WaitFor([&] { return annas.IsConnected() && brunos.IsConnected(); }));
  annas.SendText("ciao da IPv6");
  ASSERT_TRUE(WaitFor([&] { return ViewShows(brunos.View(), "<\x03" "2anna\x0F> ciao da IPv6"); }));
}

TEST_F(Ipv6LinkTest, WithoutAnIPv4AddressAnOfferOverIPv6IsRefusedWithAMessage) {
  TDccNegotiation negotiation{dialogs, [] { return std::unique_ptr<TConferenceComponent>(); }};
  // With an empty list of machine addresses, no IPv4 address can go into an offer.
  negotiation.SetMachineAddresses([] { return std::vector<std::string>(); });
  TIRCServerLink anna;
  Prepare(anna, "[::1]", "anna");
  RawClient bruno;
  ASSERT_TRUE(bruno.Connect(server.Port()));
  ASSERT_TRUE(bruno.Register("bruno"));
  anna.Connect();
  ASSERT_TRUE(WaitFor([&] { return anna.Connected(); }));
  // Lines before this index belong to registration and are not checked for DCC.
  const std::size_t mark = Mark(bruno);
  for (const char* command : {"/CHAT bruno", "/CONFERENCE bruno"}) {
    SCOPED_TRACE(command);
    ASSERT_TRUE(ExecuteCommand(anna, "", command));
    EXPECT_TRUE(ViewShows(anna.ServerWindow().View(), dcc_texts::kNoIPv4ForOffer));
    EXPECT_EQ(OpenDccWindowCount(), 0);
  }
  // Nothing reached the other side: a PRIVMSG sent after the refusals
  // arrives first.
  anna.SendLine("PRIVMSG bruno :dopo");
  ASSERT_NE(bruno.WaitFor("dopo", 10000, mark), "");
  for (std::size_t i = mark; i < bruno.Lines().size(); ++i) EXPECT_EQ(bruno.Lines()[i].find("DCC"), std::string::npos);
}

}  // namespace
