// "Impostazioni di connessione": the list of servers, what choosing one
// fills in, and the encoding of the chosen network.
#include "dialogs/connection_form.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <functional>

#include "config/global_data.h"
#include "config/server_networks.h"
#include "dialogs/dialog_texts.h"
#include "irc/protocol/server_link.h"
#include "irc/windows/main_form.h"
#include "support/test_app.h"

namespace {

class ConnectionFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home.WriteFile("srv.dll",
                   "[Nets]\nCount=2\nNet1=Alfa\nNet2=Beta\n"
                   "[Alfa]\nNick1=alfanick\nNick2=alfa2\nUser=alfa\nRealName=Alfa Rossi\nEMail=a@example.org\n"
                   "Invisible=1\nCountServers=2\nServer1=Uno|uno.example|6667\nServer2=Due|due.example|7000\n"
                   "[Beta]\nCharset=windows-1252\nCountServers=1\nServer1=Tre|tre.example|6668\n");
    RecreateGlobalData();
  }
  TempHome home;
};

TEST_F(ConnectionFormTest, TheStoredServerIsChosenAndTheFieldsComeFromTheSettings) {
  home.WriteFile("prefs.ini",
                 "[Server]\nNet=ALFA\nName=due\nAddress=altro.example\nPort=6000\nFirstNick=mio\n"
                 "DoNotUseSrvUserParms=0\n");
  TConnectionForm form(GlobalData().Networks());
  // The stored server is not the table's: it is offered as an entry of its
  // own, and chosen.
  ASSERT_EQ(form.Servers().size(), 4u);
  EXPECT_EQ(form.Servers()[3], "ALFA|due|altro.example|6000");
  EXPECT_EQ(form.Selected(), 3);
  EXPECT_EQ(form.Chosen(), "ALFA|due");
  EXPECT_EQ(form.values.address, "altro.example");
  EXPECT_EQ(form.values.port, "6000");
  EXPECT_EQ(form.values.firstNick, "mio");
  EXPECT_FALSE(form.values.doNotUseNetworkParameters);
}

TEST_F(ConnectionFormTest, WithNothingStoredTheProvidersServerIsChosenEvenWhenTheTableLacksIt) {
  TConnectionForm form(GlobalData().Networks());
  ASSERT_EQ(form.Servers().size(), 4u);
  EXPECT_EQ(form.Selected(), 3);
  EXPECT_EQ(form.Chosen(), "IRCNet|Orb");
  EXPECT_EQ(form.values.port, "6669");
  // No network of the table to keep an encoding for.
  EXPECT_FALSE(form.CharsetSelectable());
  form.Choose(2);
  EXPECT_TRUE(form.CharsetSelectable());
}

TEST_F(ConnectionFormTest, ChoosingAServerTakesTheNetworksParametersUnlessTheUserKeepsHisOwn) {
  TConnectionForm form(GlobalData().Networks());
  form.values.firstNick = "mio";
  form.values.doNotUseNetworkParameters = true;
  form.Choose(1);
  EXPECT_EQ(form.values.address, "due.example");
  EXPECT_EQ(form.values.port, "7000");
  EXPECT_EQ(form.values.firstNick, "mio");
  EXPECT_FALSE(form.values.invisible);

  form.values.doNotUseNetworkParameters = false;
  form.Choose(0);
  EXPECT_EQ(form.values.networkAndName, "Alfa|Uno");
  EXPECT_EQ(form.values.firstNick, "alfanick");
  EXPECT_EQ(form.values.secondNick, "alfa2");
  EXPECT_EQ(form.values.userName, "alfa");
  EXPECT_EQ(form.values.realName, "Alfa Rossi");
  EXPECT_EQ(form.values.email, "a@example.org");
  EXPECT_TRUE(form.values.invisible);
  EXPECT_EQ(form.values.charset, "UTF-8");
  form.Choose(2);
  EXPECT_EQ(form.values.charset, "Windows-1252");
  // A network without parameters of its own gives the defaults.
  EXPECT_EQ(form.values.firstNick, "Nick1");
}

TEST_F(ConnectionFormTest, SelectingTheChoiceAlreadyMadeLeavesTheSelectionAlone) {
  TConnectionForm form(GlobalData().Networks());
  form.Choose(0);
  form.SelectNetwork("beta|TRE");
  EXPECT_EQ(form.Selected(), 2);
  EXPECT_EQ(form.values.address, "uno.example");  // only the selection moves
  form.SelectNetwork("Nessuna|Rete");
  EXPECT_EQ(form.Selected(), 2);
}

TEST_F(ConnectionFormTest, AChangedEncodingIsSavedWithTheNetworkAndTheSameOneWritesNothing) {
  TMainForm main;
  TConnectionValues values;
  values.networkAndName = "Alfa|Uno";
  values.charset = "UTF-8";
  main.ApplyConnectionDialog(nullptr, values, TConnectionResult::Ok);
  EXPECT_EQ(GlobalData().NetworkCharset("Alfa"), "");

  values.charset = "Windows-1252";
  main.ApplyConnectionDialog(nullptr, values, TConnectionResult::Ok);
  EXPECT_EQ(GlobalData().NetworkCharset("Alfa"), "Windows-1252");
  GlobalData().ReloadNetworks();
  EXPECT_EQ(GlobalData().Networks().FindNetwork("alfa")->servers.size(), 2u);
  EXPECT_EQ(GlobalData().Read(settings::Net), "Alfa");
  EXPECT_EQ(GlobalData().Read(settings::Name), "Uno");
}

// Address and port are typed for a server the table lacks: the choice
// becomes that server, named after the network that lists its address, or
// after the address itself.
TEST_F(ConnectionFormTest, ATypedServerIsUsedAsTypedAndKeepsTheUsersNicks) {
  TConnectionForm form(GlobalData().Networks());
  form.Choose(0);
  form.values.firstNick = "mio";
  form.values.doNotUseNetworkParameters = false;

  form.SetPort("6697");  // another port of Alfa's first server
  EXPECT_EQ(form.Selected(), -1);
  EXPECT_EQ(form.Chosen(), "Alfa|Uno");
  EXPECT_TRUE(form.CharsetSelectable());

  form.SetAddress("irc.casa.example");
  EXPECT_EQ(form.Chosen(), "irc.casa.example|irc.casa.example");
  EXPECT_EQ(form.values.networkAndName, form.Chosen());
  EXPECT_FALSE(form.CharsetSelectable());
  EXPECT_EQ(form.values.firstNick, "mio");  // typing never pulls in a network's nicks

  form.SetAddress("DUE.example");
  form.SetPort("7000");  // exactly an entry of the table
  EXPECT_EQ(form.Selected(), 1);
  EXPECT_EQ(form.Chosen(), "Alfa|Due");
  EXPECT_EQ(form.values.firstNick, "mio");
}

// The server password belongs to the network's servers: choosing an entry
// takes the network's whatever the identity box says; typing a server of
// another network, or of none, takes that one's, so that a password never
// goes to another network's server; typing within the network keeps what
// the field holds.
TEST_F(ConnectionFormTest, ThePasswordFollowsTheNetworkOfTheChosenOrTypedServer) {
  home.WriteFile("srv.dll", "[Nets]\nCount=2\nNet1=Alfa\nNet2=Beta\n"
                            "[Alfa]\nPassword=alfa-pw\nCountServers=2\nServer1=Uno|uno.example|6667\n"
                            "Server2=Due|due.example|7000\n"
                            "[Beta]\nCountServers=1\nServer1=Tre|tre.example|6668\n");
  RecreateGlobalData();
  TConnectionForm form(GlobalData().Networks());
  form.values.doNotUseNetworkParameters = true;
  struct Step {
    const char* what;
    std::function<void()> act;
    std::string password;
  };
  const Step steps[] = {
      {"choose Alfa", [&] { form.Choose(0); }, "alfa-pw"},
      {"typed over", [&] { form.values.password = "a mano"; }, "a mano"},
      {"another port of Alfa", [&] { form.SetPort("6697"); }, "a mano"},
      {"Alfa's other server", [&] { form.SetAddress("due.example"); }, "a mano"},
      {"Beta's server typed", [&] { form.SetAddress("tre.example"); }, ""},
      {"typed for Beta", [&] { form.values.password = "beta-pw"; }, "beta-pw"},
      {"a server of no network", [&] { form.SetAddress("irc.casa.example"); }, ""},
      {"typed for it", [&] { form.values.password = "casa-pw"; }, "casa-pw"},
      {"its port", [&] { form.SetPort("7001"); }, "casa-pw"},
      {"choose Beta", [&] { form.Choose(2); }, ""},
      {"choose Alfa again", [&] { form.Choose(1); }, "alfa-pw"},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(form.values.password, step.password) << step.what;
  }
}

// Where the password of a confirmed dialog is kept: with its network when
// the table lists it, else with the connection settings, never in both,
// and in a file the user alone can read. The next dialog and the next new
// connection read it back from there.
TEST_F(ConnectionFormTest, AConfirmedPasswordIsKeptWithItsNetworkOrWithTheTypedServer) {
  auto mode = [&](const char* name) {
    struct stat st {};
    return ::stat((home.Path() + name).c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
  };
  home.WriteFile("prefs.ini", "[Server]\nFirstNick=mio\n");
  TMainForm main;
  TConnectionValues values;
  values.networkAndName = "irc.casa.example|irc.casa.example";
  values.address = "irc.casa.example";
  values.port = "6667";
  values.password = "casa-pw";
  main.ApplyConnectionDialog(nullptr, values, TConnectionResult::Ok);
  EXPECT_EQ(GlobalData().IniPrefs.ReadString("Server", "Password", ""), "casa-pw");
  EXPECT_EQ(mode("prefs.ini"), 0600);
  EXPECT_EQ(GlobalData().ConnectionPassword(), "casa-pw");
  EXPECT_EQ(TConnectionForm(GlobalData().Networks()).values.password, "casa-pw");

  values.networkAndName = "Alfa|Uno";
  values.address = "uno.example";
  values.password = "alfa-pw";
  main.ApplyConnectionDialog(nullptr, values, TConnectionResult::Ok);
  EXPECT_FALSE(GlobalData().IniPrefs.ValueExists("Server", "Password"));
  GlobalData().ReloadNetworks();
  EXPECT_EQ(GlobalData().Networks().FindNetwork("Alfa")->password, "alfa-pw");
  EXPECT_EQ(mode("srv.dll"), 0600);
  EXPECT_EQ(GlobalData().ConnectionPassword(), "alfa-pw");
  EXPECT_EQ(TConnectionForm(GlobalData().Networks()).values.password, "alfa-pw");
}

TSaslLogin SaslOf(const TConnectionValues& v) { return {v.saslAccount, v.saslPassword, v.saslRequired}; }

// The SASL login belongs to the network as the server password does:
// choosing an entry takes the network's, whatever the identity box says;
// a server of another network, or of none, takes that one's; typing within
// the network keeps what the fields hold.
TEST_F(ConnectionFormTest, TheSaslLoginFollowsTheNetworkOfTheChosenOrTypedServer) {
  home.WriteFile("srv.dll", "[Nets]\nCount=2\nNet1=Alfa\nNet2=Beta\n"
                            "[Alfa]\nSaslAccount=anna\nSaslPassword=alfa-sasl\nSaslRequired=1\n"
                            "CountServers=2\nServer1=Uno|uno.example|6667\nServer2=Due|due.example|7000\n"
                            "[Beta]\nSaslAccount=bea\nCountServers=1\nServer1=Tre|tre.example|6668\n");
  RecreateGlobalData();
  TConnectionForm form(GlobalData().Networks());
  form.values.doNotUseNetworkParameters = true;
  const TSaslLogin alfa{"anna", "alfa-sasl", true}, beta{"bea", "", false}, none, typed{"io", "mia", true};
  struct Step {
    const char* what;
    std::function<void()> act;
    TSaslLogin login;
  };
  auto type = [&](const TSaslLogin& login) {
    form.values.saslAccount = login.account;
    form.values.saslPassword = login.password;
    form.values.saslRequired = login.required;
  };
  const Step steps[] = {
      {"choose Alfa", [&] { form.Choose(0); }, alfa},
      {"typed over", [&] { type(typed); }, typed},
      {"another port of Alfa", [&] { form.SetPort("6697"); }, typed},
      {"Alfa's other server", [&] { form.SetAddress("due.example"); }, typed},
      {"the secure box", [&] { form.SetSecure(true); }, typed},
      {"Beta's server typed", [&] { form.SetAddress("tre.example"); }, beta},
      {"a server of no network", [&] { form.SetAddress("irc.casa.example"); }, none},
      {"typed for it", [&] { type(typed); }, typed},
      {"its port", [&] { form.SetPort("7001"); }, typed},
      {"choose Beta", [&] { form.Choose(2); }, beta},
      {"choose Alfa again", [&] { form.Choose(1); }, alfa},
  };
  for (const Step& step : steps) {
    step.act();
    EXPECT_EQ(SaslOf(form.values), step.login) << step.what;
  }
}

// Where the login of a confirmed dialog is kept: with its network when the
// table lists it, else in prefs.ini [Server] beside the address, never in
// both; a SASL password makes the file the user's only. What is empty or
// unticked leaves no key. The next dialog, and the next new connection,
// read it back from there.
TEST_F(ConnectionFormTest, AConfirmedSaslLoginIsKeptWithItsNetworkOrWithTheTypedServer) {
  auto mode = [&](const char* name) {
    struct stat st {};
    return ::stat((home.Path() + name).c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
  };
  auto prefs = [](const char* key) { return GlobalData().IniPrefs.ReadString("Server", key, "<nessuna>"); };
  struct Case {
    const char* what;
    const char* networkAndName;
    const char* address;
    TSaslLogin login;
    // prefs.ini [Server] afterwards
    const char* account;
    const char* password;
    const char* required;
    int prefsMode;
    TSaslLogin alfa;  // the table's Alfa afterwards
  };
  const TSaslLogin none;
  const Case cases[] = {
      {"typed server, account only", "irc.casa.example|irc.casa.example", "irc.casa.example", {"anna", "", false},
       "anna", "<nessuna>", "<nessuna>", 0644, none},
      {"typed server, all three", "irc.casa.example|irc.casa.example", "irc.casa.example", {"anna", "casa sasl", true},
       "anna", "casa sasl", "1", 0600, none},
      {"typed server, only the box", "irc.casa.example|irc.casa.example", "irc.casa.example", {"", "", true},
       "<nessuna>", "<nessuna>", "1", 0600, none},
      {"listed network", "Alfa|Uno", "uno.example", {"anna", "alfa sasl", true}, "<nessuna>", "<nessuna>",
       "<nessuna>", 0600, {"anna", "alfa sasl", true}},
      {"listed network, cleared", "Alfa|Uno", "uno.example", none, "<nessuna>", "<nessuna>", "<nessuna>", 0600, none},
  };
  home.WriteFile("prefs.ini", "[Server]\nFirstNick=mio\n");
  ::chmod((home.Path() + "prefs.ini").c_str(), 0644);
  TMainForm main;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.what);
    TConnectionValues values;
    values.networkAndName = c.networkAndName;
    values.address = c.address;
    values.port = "6667";
    values.saslAccount = c.login.account;
    values.saslPassword = c.login.password;
    values.saslRequired = c.login.required;
    main.ApplyConnectionDialog(nullptr, values, TConnectionResult::Ok);
    EXPECT_EQ(prefs("SaslAccount"), c.account);
    EXPECT_EQ(prefs("SaslPassword"), c.password);
    EXPECT_EQ(prefs("SaslRequired"), c.required);
    EXPECT_EQ(mode("prefs.ini"), c.prefsMode);
    GlobalData().ReloadNetworks();
    const TNetInfo* alfa = GlobalData().Networks().FindNetwork("Alfa");
    ASSERT_NE(alfa, nullptr);
    EXPECT_EQ((TSaslLogin{alfa->saslAccount, alfa->saslPassword, alfa->saslRequired}), c.alfa);
    EXPECT_EQ(GlobalData().ConnectionSasl(), c.login);
    EXPECT_EQ(SaslOf(TConnectionForm(GlobalData().Networks()).values), c.login);
    EXPECT_EQ(SaslOf(main.ConnectionValuesOf(nullptr)), c.login);
  }
  // The table held a SASL password: it stays the user's, like prefs.ini.
  EXPECT_EQ(mode("srv.dll"), 0600);
}

// The login reaches the link from both ways in: the connection dialog
// confirmed over a link, and a new connection opened on the stored server.
// The dialog opened again over the link shows the link's own.
TEST_F(ConnectionFormTest, TheLinkGetsTheSaslLoginFromTheDialogAndFromANewConnection) {
  home.WriteFile("srv.dll",
                 "[Nets]\nCount=2\nNet1=Alfa\nNet2=Beta\n"
                 "[Alfa]\nSaslAccount=anna\nSaslPassword=alfa-sasl\nSaslRequired=1\n"
                 "CountServers=1\nServer1=Uno|uno.example|6667\n"
                 "[Beta]\nCountServers=1\nServer1=Tre|tre.example|6668\n");
  RecreateGlobalData();
  struct Case {
    const char* networkAndName;
    const char* address;
    TSaslLogin typed;
    TSaslLogin link;
  };
  const Case cases[] = {
      {"Alfa|Uno", "uno.example", {"anna", "alfa-sasl", true}, {"anna", "alfa-sasl", true}},
      {"Beta|Tre", "tre.example", {" bea ", "con  spazi", false}, {"bea", "con  spazi", false}},
      {"casa.example|casa.example", "casa.example", {"", "", true}, {"", "", true}},
      {"Alfa|Uno", "uno.example", {}, {}},
  };
  TMainForm main;
  for (const Case& c : cases) {
    SCOPED_TRACE(c.address);
    TConnectionValues values;
    values.networkAndName = c.networkAndName;
    values.address = c.address;
    values.port = "6667";
    values.saslAccount = c.typed.account;
    values.saslPassword = c.typed.password;
    values.saslRequired = c.typed.required;
    TIRCServerLink link;
    link.SetSaslAccount("prima");
    link.SetSaslPassword("prima-pw");
    link.SetSaslRequired(!c.link.required);
    main.ApplyConnectionDialog(&link, values, TConnectionResult::Ok);
    EXPECT_EQ((TSaslLogin{link.SaslAccount(), link.SaslPassword(), link.SaslRequired()}), c.link);
    EXPECT_EQ(SaslOf(main.ConnectionValuesOf(&link)), c.link);

    // A main window of its own: with a link not connected, "Apri IRC"
    // would connect that one rather than open another.
    TMainForm opening;
    opening.NewConnection();
    ASSERT_EQ(opening.Links().size(), 1u);
    const TIRCServerLink* opened = opening.CurrentLink();
    ASSERT_NE(opened, nullptr);
    EXPECT_EQ((TSaslLogin{opened->SaslAccount(), opened->SaslPassword(), opened->SaslRequired()}), c.link);
  }
}

TEST_F(ConnectionFormTest, AddressAndPortThatCannotBeUsedAreExplained) {
  const std::string fine, missing = dialog_texts::kAddressMissing, badAddress = dialog_texts::kAddressInvalid,
                          badPort = dialog_texts::kPortInvalid;
  struct Case {
    const char* address;
    const char* port;
    const std::string& problem;
  };
  const Case cases[] = {{"irc.example", "6667", fine},      {" ::1 ", " 6667 ", fine},
                        {"", "6667", missing},              {"a b", "6667", badAddress},
                        {"a|b", "1", badAddress},           {"irc.example", "0", badPort},
                        {"irc.example", "65536", badPort},  {"irc.example", "", badPort},
                        // A secure port, and what only looks like one.
                        {"irc.example", "+6697", fine},     {"irc.example", " +6697 ", fine},
                        {"irc.example", "+", badPort},      {"irc.example", "++6697", badPort},
                        {"irc.example", "+0", badPort},     {"irc.example", "+ 6697", badPort},
                        {"irc.example", "+65536", badPort}, {"irc.example", "6697+", badPort},
                        // IPv6 in brackets, and a port written with the address (the port field then
                        // does not count).
                        {"[::1]", "6667", fine},            {"[::1]:6667", "", fine},
                        {"irc.example:7000", "x", fine},    {"irc.example:+6697", "x", fine},
                        {"[::1]:+6697", "", fine},          {"[::1", "6667", badAddress},
                        {"[irc.example]", "6667", badAddress},
                        {"::1:6667", "", badPort},  // an IPv6 address (ending in 6667), with no port
                        {"irc.example:", "6667", badAddress},
                        {"irc.example:99999", "6667", badAddress},
                        {"irc.example:+", "6667", badAddress}};
  TConnectionForm form(GlobalData().Networks());
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.address) + ":" + c.port);
    form.SetAddress(c.address);
    form.SetPort(c.port);
    EXPECT_EQ(form.Problem(), c.problem);
  }
}

// "Connessione sicura (TLS)" is the "+" of the port used: the box and the
// fields always tell the same, and a listed secure server is chosen when
// the fields come to name it.
TEST_F(ConnectionFormTest, TheSecureBoxIsThePlusOfThePortUsed) {
  home.WriteFile("srv.dll",
                 "[Nets]\nCount=1\nNet1=Alfa\n"
                 "[Alfa]\nCountServers=2\nServer1=Uno|uno.example|6667\nServer2=UnoSicuro|uno.example|+6697\n");
  RecreateGlobalData();
  TConnectionForm form(GlobalData().Networks());
  form.Choose(0);
  EXPECT_FALSE(form.Secure());

  // Ticking and unticking puts the "+" on and takes it off.
  form.SetSecure(true);
  EXPECT_EQ(form.values.port, "+6667");
  EXPECT_TRUE(form.Secure());
  EXPECT_EQ(form.Selected(), -1);  // no entry is uno.example on +6667
  EXPECT_EQ(form.Chosen(), "Alfa|Uno");
  form.SetSecure(false);
  EXPECT_EQ(form.values.port, "6667");
  EXPECT_FALSE(form.Secure());
  EXPECT_EQ(form.Selected(), 0);

  // A "+" typed ticks it, alone or with its number; the listed secure
  // server is then the one chosen.
  struct Typed {
    const char* port;
    bool secure;
    int selected;
  };
  const Typed typed[] = {{"+", true, -1}, {"+6697", true, 1}, {" +6697", true, 1}, {"6697", false, -1},
                         {"6667", false, 0}};
  for (const Typed& t : typed) {
    SCOPED_TRACE(t.port);
    form.SetPort(t.port);
    EXPECT_EQ(form.Secure(), t.secure);
    EXPECT_EQ(form.Selected(), t.selected);
  }

  // Choosing the secure server shows the box ticked; unticking goes back
  // to the plain port, which no entry lists.
  form.Choose(1);
  EXPECT_EQ(form.values.port, "+6697");
  EXPECT_TRUE(form.Secure());
  form.SetSecure(false);
  EXPECT_EQ(form.values.port, "6697");
  EXPECT_EQ(form.Selected(), -1);

  // A port written with the address is the one used: the box reads and
  // marks that one, and leaves the port field alone.
  form.SetAddress("uno.example:7000");
  form.SetPort("+6697");
  EXPECT_FALSE(form.Secure());
  form.SetSecure(true);
  EXPECT_EQ(form.values.address, "uno.example:+7000");
  EXPECT_EQ(form.values.port, "+6697");
  form.SetAddress("[::1]:+6697");
  EXPECT_TRUE(form.Secure());
  form.SetSecure(false);
  EXPECT_EQ(form.values.address, "[::1]:6697");
  EXPECT_EQ(form.Problem(), "");
}

// The server of the last connection was a secure one: the dialog opens on
// it with the box ticked, also when the table does not list it.
TEST_F(ConnectionFormTest, AStoredSecureServerShowsTicked) {
  struct Case {
    const char* prefs;
    bool secure;
    int selected;
  };
  const Case cases[] = {
      {"[Server]\nNet=Alfa\nName=Uno\nAddress=uno.example\nPort=+6697\n", true, 3},  // offered as its own entry
      {"[Server]\nNet=Alfa\nName=Uno\nAddress=uno.example\nPort=6667\n", false, 0},
      {"[Server]\nNet=casa.example\nName=casa.example\nAddress=casa.example\nPort=+7000\n", true, 3},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.prefs);
    home.WriteFile("prefs.ini", c.prefs);
    RecreateGlobalData();
    const TConnectionForm form(GlobalData().Networks());
    EXPECT_EQ(form.Selected(), c.selected);
    EXPECT_EQ(form.Secure(), c.secure);
  }
}

// What the dialog confirms reaches the link: the port with its "+" makes
// it a secure one, the network's certificate goes with it, and the
// dialog opened again over the link shows the port as it was given.
TEST_F(ConnectionFormTest, TheLinkGetsTheSecurePortAndTheNetworksCertificate) {
  home.WriteFile("srv.dll",
                 "[Nets]\nCount=2\nNet1=Alfa\nNet2=Beta\n"
                 "[Alfa]\nClientCertificate=certificati/alfa.pem\nCountServers=1\nServer1=Uno|uno.example|+6697\n"
                 "[Beta]\nCountServers=1\nServer1=Tre|tre.example|6668\n");
  RecreateGlobalData();
  struct Case {
    const char* networkAndName;
    const char* address;
    const char* port;
    const char* storedPort;  // in prefs.ini, what new connections use
    int linkPort;
    bool secure;
    const char* certificate;
  };
  const Case cases[] = {
      {"Alfa|Uno", "uno.example", "+6697", "+6697", 6697, true, "certificati/alfa.pem"},
      {"Beta|Tre", "tre.example", " 6668 ", "6668", 6668, false, ""},
      {"Alfa|Uno", "uno.example:+7000", "6667", "+7000", 7000, true, "certificati/alfa.pem"},
      {"Beta|Tre", "[::1]:+6697", "", "+6697", 6697, true, ""},
  };
  TMainForm main;
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.address) + " " + c.port);
    TIRCServerLink link;
    link.SetServerPort(std::string("+1"));  // the dialog's port replaces whatever the link had
    TConnectionValues values;
    values.networkAndName = c.networkAndName;
    values.address = c.address;
    values.port = c.port;
    main.ApplyConnectionDialog(&link, values, TConnectionResult::Ok);
    EXPECT_EQ(GlobalData().Read(settings::Port), c.storedPort);
    EXPECT_EQ(link.ServerPort(), c.linkPort);
    EXPECT_EQ(link.Secure(), c.secure);
    EXPECT_EQ(link.ClientCertificate(), c.certificate);
    EXPECT_EQ(main.ConnectionValuesOf(&link).port, c.storedPort);
  }
  // A port that is none leaves the link's own.
  TIRCServerLink link;
  link.SetServerPort(std::string("+6697"));
  TConnectionValues values;
  values.networkAndName = "Beta|Tre";
  values.address = "tre.example";
  values.port = "+";
  main.ApplyConnectionDialog(&link, values, TConnectionResult::Ok);
  EXPECT_EQ(link.ServerPort(), 6697);
  EXPECT_TRUE(link.Secure());

  // "Apri IRC" opens a link on the stored server, secure and with the
  // network's certificate.
  values.networkAndName = "Alfa|Uno";
  values.address = "uno.example";
  values.port = "+6697";
  main.ApplyConnectionDialog(nullptr, values, TConnectionResult::Ok);
  main.NewConnection();
  ASSERT_NE(main.CurrentLink(), nullptr);
  EXPECT_EQ(main.CurrentLink()->ServerPort(), 6697);
  EXPECT_TRUE(main.CurrentLink()->Secure());
  EXPECT_EQ(main.CurrentLink()->ClientCertificate(), "certificati/alfa.pem");
}

// What the dialog confirmed is where the next connection goes, and is
// offered again, typed server and all; prefs.ini keeps no address that
// nothing reads.
TEST_F(ConnectionFormTest, TheConfirmedServerIsWhereNewConnectionsGoAndIsOfferedAgain) {
  EXPECT_FALSE(GlobalData().ServerChosen());
  TMainForm main;
  TConnectionValues values;
  values.networkAndName = "irc.casa.example|irc.casa.example";
  values.address = " irc.casa.example ";
  values.port = "6697";
  values.firstNick = "mio";
  values.userName = "micio";
  main.ApplyConnectionDialog(nullptr, values, TConnectionResult::Ok);

  EXPECT_TRUE(GlobalData().ServerChosen());
  const TServerDefaults where = GlobalData().ConnectionServer();
  EXPECT_EQ(where.net, "irc.casa.example");
  EXPECT_EQ(where.address, "irc.casa.example");
  EXPECT_EQ(where.port, "6697");
  EXPECT_EQ(where.userName, "micio");

  TConnectionForm again(GlobalData().Networks());
  ASSERT_GE(again.Selected(), 0);
  EXPECT_EQ(again.Servers()[again.Selected()], "irc.casa.example|irc.casa.example|irc.casa.example|6697");
  EXPECT_EQ(again.values.firstNick, "mio");
}

}  // namespace
