// The table of networks: which file it comes from, what a damaged entry
// does, and what a save keeps.
#include "config/server_networks.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include <filesystem>
#include <sstream>

#include "config/global_data.h"
#include "config/ini_file.h"
#include "support/test_app.h"

namespace {

const char* const kFactory =
    "[Nets]\nCount=1\nNet1=Fabbrica\n"
    "[Fabbrica]\nNick1=dafabbrica\nCountServers=1\nServer1=Uno|irc.fabbrica.example|6667\n"
    "CountLinks=1\nLink1=Piazza|#piazza|la piazza|1\n";

class ServerNetworksTest : public ::testing::Test {
 protected:
  TServerNetworks Load() {
    TServerNetworks table;
    table.Load(saved, factory);
    return table;
  }
  TempHome home;
  TIniManager saved{ilApplication, "srv.dll"};
  TIniManager factory{ilApplication, "srvzero.dll"};
};

TEST_F(ServerNetworksTest, TheFactoryTableStandsInUntilTheUsersTableWasSavedOnce) {
  home.WriteFile("srvzero.dll", kFactory);
  TServerNetworks table = Load();
  ASSERT_EQ(table.Networks().size(), 1u);
  EXPECT_EQ(table.Networks()[0].parameters.firstNick, "dafabbrica");
  EXPECT_EQ(table.ServerString(0), "Fabbrica|Uno|irc.fabbrica.example|6667");

  // A saved table of no networks is still the user's table.
  table.Networks().clear();
  ASSERT_TRUE(table.Save(saved));
  EXPECT_TRUE(Load().Networks().empty());
  EXPECT_EQ(saved.ReadInteger("Nets", "Count", -1), 0);
}

TEST_F(ServerNetworksTest, MalformedEntriesAreSkippedAndOnlyAOneIsOnTheQuickBar) {
  home.WriteFile("srv.dll",
                 "[Nets]\nCount=2\nNet1=Rete\nNet2=Vuota\n"
                 "[Rete]\nCountServers=3\nServer1=senza porta|irc.example\nServer2=A|a.example|7000\n"
                 "Server3=B|b.example|7001|x\n"
                 "CountLinks=5\nLink1=uno|#uno|desc|1\nLink2=due|#due|desc|2\nLink3=tre|#tre|desc\n"
                 "Link4=quattro|#q||1 \nLink5=cinque|#c|d|0\n");
  TServerNetworks table = Load();
  ASSERT_EQ(table.Networks().size(), 2u);
  const TNetInfo& net = table.Networks()[0];
  ASSERT_EQ(net.servers.size(), 2u);
  EXPECT_EQ(net.servers[0].name, "A");
  EXPECT_EQ(net.servers[1].port, "7001|x");
  ASSERT_EQ(net.links.size(), 4u);
  EXPECT_TRUE(net.links[0].onQuickBar);
  EXPECT_FALSE(net.links[1].onQuickBar);  // "|2"
  EXPECT_TRUE(net.links[2].onQuickBar);   // values are trimmed: "1 " reads as "1"
  EXPECT_EQ(table.LinkString("RETE", 3), "cinque|#c|d|0");
  // The network alone, with default parameters.
  EXPECT_TRUE(table.Networks()[1].servers.empty());
  EXPECT_EQ(table.Networks()[1].parameters.secondNick, "Nick2");
  EXPECT_EQ(table.ServerCount(), 2);
  EXPECT_EQ(table.ServerString(2), "");
}

TEST_F(ServerNetworksTest, ADamagedCountDoesNotMakeTheLoaderAskForKeysThatAreNotThere) {
  home.WriteFile("srv.dll", "[Nets]\nCount=2000000000\nNet1=Rete\n[Rete]\nCountLinks=999999999\nLink1=a|#a|b|0\n");
  TServerNetworks table = Load();
  ASSERT_EQ(table.Networks().size(), 1u);
  EXPECT_EQ(table.LinkCount("rete"), 1);
}

TEST_F(ServerNetworksTest, SavingKeepsEverythingAndANetworkWithoutServersAndLinksOnlyByName) {
  home.WriteFile("srvzero.dll", kFactory);
  TServerNetworks table = Load();
  TNetInfo& net = table.Networks()[0];
  net.parameters.realName = "Niccolò Rossi";
  net.parameters.invisible = true;
  net.charset = "Windows-1252";
  net.links.push_back({"Anna", "anna", "un'amica", false});
  TNetInfo bare;
  bare.name = "Spoglia";
  bare.parameters.firstNick = "perduto";
  table.Networks().push_back(bare);
  ASSERT_TRUE(table.Save(saved));

  TServerNetworks again = Load();
  ASSERT_EQ(again.Networks().size(), 2u);
  const TNetInfo& a = again.Networks()[0];
  EXPECT_EQ(a.parameters.realName, "Niccolò Rossi");
  EXPECT_TRUE(a.parameters.invisible);
  EXPECT_EQ(a.charset, "Windows-1252");
  EXPECT_EQ(again.LinkCount("Fabbrica"), 2);
  EXPECT_EQ(again.LinkString("Fabbrica", 1), "Anna|anna|un'amica|0");
  EXPECT_EQ(again.Networks()[1].name, "Spoglia");
  EXPECT_EQ(again.Networks()[1].parameters.firstNick, "Nick1");
  // The file stays in the code page other copies of the program read.
  EXPECT_NE(home.ReadFile("srv.dll").find("Niccol\xF2"), std::string::npos);
}

// A name the code page cannot hold turns the table into UTF-8 behind the
// mark instead of losing its letters.
TEST_F(ServerNetworksTest, NamesOutsideTheCodePageSurviveASave) {
  home.WriteFile("srvzero.dll", kFactory);
  TServerNetworks table = Load();
  table.Networks()[0].parameters.realName = "Ωmega Niccolò";
  table.Networks()[0].links.push_back({"Ωmega", "#ωmega", "Å\u00A0", true});
  ASSERT_TRUE(table.Save(saved));
  EXPECT_EQ(home.ReadFile("srv.dll").rfind("\xEF\xBB\xBF", 0), 0u);
  TServerNetworks again = Load();
  ASSERT_EQ(again.Networks().size(), 1u);
  EXPECT_EQ(again.Networks()[0].parameters.realName, "Ωmega Niccolò");
  EXPECT_EQ(again.LinkString("Fabbrica", 1), "Ωmega|#ωmega|Å\u00A0|1");
}

int FileMode(const std::string& path) {
  struct stat st {};
  return ::stat(path.c_str(), &st) == 0 ? static_cast<int>(st.st_mode & 0777) : -1;
}

// A network's password reads back as saved; the file that holds one is the
// user's only, one that holds none keeps the mode it had. A network saved
// by name only keeps no password, and makes the file no secret.
TEST_F(ServerNetworksTest, APasswordIsKeptOnlyInAFileTheUserAloneCanRead) {
  struct Case {
    const char* name;
    std::string password;
    bool bare;  // the network has no servers and links
    int before;
    std::string keyAfterSave;
    int after;
  };
  const Case cases[] = {
      {"with a password", "s3greta frase", false, 0644, "Password=s3greta frase\n", 0600},
      {"none", "", false, 0644, "", 0644},
      {"none, already private", "", false, 0600, "", 0600},
      {"by name only", "persa", true, 0644, "", 0644},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    home.WriteFile("srv.dll", "[Nets]\nCount=1\nNet1=Fabbrica\n[Fabbrica]\nCountServers=1\nServer1=Uno|uno.example|6667\n");
    const std::string path = home.Path() + "srv.dll";
    ::chmod(path.c_str(), c.before);
    TServerNetworks table = Load();
    table.Networks()[0].password = c.password;
    if (c.bare) table.Networks()[0].servers.clear();
    ASSERT_TRUE(table.Save(saved));
    EXPECT_EQ(FileMode(path), c.after);
    const std::string text = home.ReadFile("srv.dll");
    if (c.keyAfterSave.empty()) EXPECT_EQ(text.find("Password"), std::string::npos) << text;
    else EXPECT_NE(text.find(c.keyAfterSave), std::string::npos) << text;
    EXPECT_EQ(Load().Networks()[0].password, c.bare ? "" : c.password);
  }
}

// A network's SASL login reads back as saved, from the user's table and
// from the factory one; only what is set writes a key, and a SASL password
// makes the file the user's only, as a server password does. A network
// saved by name only keeps none of it.
TEST_F(ServerNetworksTest, ASaslLoginSurvivesASaveAndItsPasswordIsTheUsersOnly) {
  struct Case {
    const char* name;
    std::string account, password;
    bool required;
    bool bare;
    int before;
    std::string written;  // the keys of the login in the saved section, in order
    int after;
  };
  const Case cases[] = {
      {"account and password", "anna", "pass frase:con due punti", false, false, 0644,
       "SaslAccount=anna\nSaslPassword=pass frase:con due punti\n", 0600},
      {"all three", "anna", "s3greta", true, false, 0644, "SaslAccount=anna\nSaslPassword=s3greta\nSaslRequired=1\n",
       0600},
      {"required with the certificate alone", "", "", true, false, 0644, "SaslRequired=1\n", 0644},
      {"account without a password", "anna", "", false, false, 0640, "SaslAccount=anna\n", 0640},
      {"password without an account", "", "sola", false, false, 0644, "SaslPassword=sola\n", 0600},
      {"none", "", "", false, false, 0644, "", 0644},
      {"by name only", "anna", "persa", true, true, 0644, "", 0644},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    home.WriteFile("srv.dll", "[Nets]\nCount=1\nNet1=Fabbrica\n[Fabbrica]\nCountServers=1\nServer1=Uno|uno.example|6667\n");
    const std::string path = home.Path() + "srv.dll";
    ::chmod(path.c_str(), c.before);
    TServerNetworks table = Load();
    TNetInfo& net = table.Networks()[0];
    net.saslAccount = c.account;
    net.saslPassword = c.password;
    net.saslRequired = c.required;
    if (c.bare) net.servers.clear();
    ASSERT_TRUE(table.Save(saved));
    EXPECT_EQ(FileMode(path), c.after);
    std::string keys;
    std::istringstream text(home.ReadFile("srv.dll"));
    for (std::string line; std::getline(text, line);)
      if (line.rfind("Sasl", 0) == 0) keys += line + "\n";
    EXPECT_EQ(keys, c.written);
    const TNetInfo again = Load().Networks()[0];
    EXPECT_EQ(again.saslAccount, c.bare ? "" : c.account);
    EXPECT_EQ(again.saslPassword, c.bare ? "" : c.password);
    EXPECT_EQ(again.saslRequired, !c.bare && c.required);
  }

  // The factory table is read the same way, and a "0" is no tick.
  std::filesystem::remove(home.Path() + "srv.dll");
  NoteIniFileChanged(home.Path() + "srv.dll");
  home.WriteFile("srvzero.dll",
                 "[Nets]\nCount=2\nNet1=Fabbrica\nNet2=Altra\n"
                 "[Fabbrica]\nSaslAccount=ospite\nSaslPassword=di fabbrica\nSaslRequired=1\n"
                 "CountServers=1\nServer1=Uno|irc.fabbrica.example|6667\n"
                 "[Altra]\nSaslRequired=0\nCountServers=1\nServer1=Due|irc.altra.example|6667\n");
  const TServerNetworks factoryTable = Load();
  ASSERT_EQ(factoryTable.Networks().size(), 2u);
  EXPECT_EQ(factoryTable.Networks()[0].saslAccount, "ospite");
  EXPECT_EQ(factoryTable.Networks()[0].saslPassword, "di fabbrica");
  EXPECT_TRUE(factoryTable.Networks()[0].saslRequired);
  EXPECT_FALSE(factoryTable.Networks()[1].saslRequired);
}

// Channels to join and commands to run read back as saved, in order; a
// table without them writes none of their keys, so files stay as they were.
TEST_F(ServerNetworksTest, ChannelsToJoinAndCommandsOnConnectSurviveASave) {
  const std::pair<const char*, std::optional<TAutoJoinChannel>> entries[] = {
      {"#piazza", TAutoJoinChannel{"#piazza", ""}},
      {"  #chiuso   chiave  ", TAutoJoinChannel{"#chiuso", "chiave"}},
      {"senzacancelletto", TAutoJoinChannel{"#senzacancelletto", ""}},
      {"&locale k extra", TAutoJoinChannel{"&locale", "k"}},
      {"   ", std::nullopt},
  };
  for (const auto& [text, parsed] : entries) EXPECT_EQ(ParseAutoJoinChannel(text), parsed) << text;

  home.WriteFile("srvzero.dll", kFactory);
  TServerNetworks table = Load();
  ASSERT_TRUE(table.Save(saved));
  for (const char* key : {"Join", "Command"}) EXPECT_EQ(home.ReadFile("srv.dll").find(key), std::string::npos) << key;
  table.Networks()[0].autoJoin = {{"#chiuso", "chiave"}, {"#piazza", ""}};
  table.Networks()[0].connectCommands = {"/msg NickServ identify segreto", "mode me +x"};
  ASSERT_TRUE(table.Save(saved));
  const TNetInfo again = Load().Networks()[0];
  EXPECT_EQ(again.autoJoin, table.Networks()[0].autoJoin);
  EXPECT_EQ(again.connectCommands, table.Networks()[0].connectCommands);
  // A command may identify the user to a service: the file is the user's.
  EXPECT_EQ(FileMode(home.Path() + "srv.dll"), 0600);
}

// A network's client certificate reads back as the user gave it, from the
// table and from the global settings; a network without one writes no key,
// and one saved by name only keeps none.
TEST_F(ServerNetworksTest, AClientCertificateSurvivesASaveAsTheUserGaveIt) {
  struct Case {
    const char* name;
    std::string path;
    bool bare;
    bool keyWritten;
    std::string after;
  };
  const Case cases[] = {
      {"absolute", "/home/anna/certificati/murmel.pem", false, true, "/home/anna/certificati/murmel.pem"},
      {"relative, with blanks and accents", "certificati/la mia chiave è qui.pem", false, true,
       "certificati/la mia chiave è qui.pem"},
      {"none", "", false, false, ""},
      {"by name only", "/tmp/perso.pem", true, false, ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    home.WriteFile("srv.dll",
                   "[Nets]\nCount=1\nNet1=Fabbrica\n[Fabbrica]\nCountServers=1\nServer1=Uno|uno.example|+6697\n");
    TServerNetworks table = Load();
    table.Networks()[0].clientCertificate = c.path;
    if (c.bare) table.Networks()[0].servers.clear();
    ASSERT_TRUE(table.Save(saved));
    const std::string text = home.ReadFile("srv.dll");
    EXPECT_EQ(text.find("ClientCertificate") != std::string::npos, c.keyWritten) << text;
    const TServerNetworks again = Load();
    EXPECT_EQ(again.Networks()[0].clientCertificate, c.after);
    // The secure port is written back with its "+", in the entry's own field.
    if (!c.bare) {
      EXPECT_EQ(again.ServerString(0), "Fabbrica|Uno|uno.example|+6697");
    }
    EXPECT_EQ(GlobalData().NetworkClientCertificate("fabbrica"), c.after);
  }
}

TEST(ServerChoice, IsSplitAtItsSeparatorsAndShownWithTheAddress) {
  const TServerChoice c = SplitServerChoice("IRCNet|Orb|open.ircnet.net|6669");
  EXPECT_EQ(c.network, "IRCNet");
  EXPECT_EQ(c.name, "Orb");
  EXPECT_EQ(c.address, "open.ircnet.net");
  EXPECT_EQ(c.port, "6669");
  EXPECT_EQ(ServerChoiceCaption("IRCNet|Orb|open.ircnet.net|6669"), "IRCNet - Orb [open.ircnet.net:6669]");
  EXPECT_EQ(SplitServerChoice("solo").network, "solo");
}

}  // namespace
