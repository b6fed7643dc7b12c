// "Collegamenti preferiti": the tree it edits, its new links, and what OK
// and "Annulla" do to the files.
#include "dialogs/server_links_form.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "config/global_data.h"
#include "config/server_networks.h"
#include "support/test_app.h"

namespace {

using TNodeKind = TServerLinksForm::TNodeKind;

class ServerLinksFormTest : public ::testing::Test {
 protected:
  void SetUp() override {
    home.WriteFile("srvzero.dll",
                   "[Nets]\nCount=2\nNet1=Fabbrica\nNet2=Sola\n"
                   "[Fabbrica]\nCountServers=1\nServer1=Uno|irc.example|6667\n"
                   "CountLinks=2\nLink1=Link1|#uno||0\nLink2=Piazza|#piazza|la piazza|1\n");
    RecreateGlobalData();
  }
  TempHome home;
};

TEST_F(ServerLinksFormTest, WithoutTheUsersFileTheFactoryTableIsShownAndTheFirstNetworkSelected) {
  TServerLinksForm form;
  EXPECT_EQ(form.Selected(), (TServerLinksForm::TNode{TNodeKind::Network, 0, -1}));
  EXPECT_EQ(form.NodeText(form.Selected()), "Fabbrica");
  EXPECT_FALSE(form.LinkPageShown());
  EXPECT_TRUE(form.CanAddLink());
  EXPECT_FALSE(form.CanDeleteLink());
  // A network with no servers or links is shown alone.
  EXPECT_EQ(form.NodeText({TNodeKind::Network, 1, -1}), "Sola");
  EXPECT_TRUE(form.Table().Networks()[1].links.empty());
}

TEST_F(ServerLinksFormTest, NewLinksAreNumberedForTheWholeRunWhateverLinksExist) {
  TServerLinksForm form;
  const int before = TServerLinksForm::LinksAddedThisRun();
  const auto first = form.NewLink();
  EXPECT_EQ(first.kind, TNodeKind::Link);
  EXPECT_EQ(form.NodeText(first), "Link" + std::to_string(before + 1));
  const TLinkInfo* link = form.SelectedLink();
  ASSERT_NE(link, nullptr);
  EXPECT_EQ(link->target, link->name);
  EXPECT_EQ(link->description, "");
  EXPECT_FALSE(link->onQuickBar);

  // Cancelling drops the links but not their numbers.
  form.Cancel();
  EXPECT_EQ(form.Table().LinkCount("Fabbrica"), 2);
  form.Select({TNodeKind::Server, 0, 0});
  const auto second = form.NewLink();
  EXPECT_EQ(form.NodeText(second), "Link" + std::to_string(before + 2));
  EXPECT_EQ(second.network, 0);  // under the server's network
  EXPECT_EQ(second.index, 2);
}

TEST_F(ServerLinksFormTest, FieldsGoIntoTheSelectedLinkAndOkWritesTheUsersFile) {
  TServerLinksForm form;
  form.Select({TNodeKind::Link, 0, 1});
  ASSERT_TRUE(form.LinkPageShown());
  form.SetLinkTarget("#piazzetta");
  form.SetLinkDescription("più piccola");
  form.SetLinkName("Piazzetta");
  form.Select({TNodeKind::Link, 0, 0});
  form.DeleteLink();
  EXPECT_EQ(form.Selected(), (TServerLinksForm::TNode{TNodeKind::Network, 0, -1}));
  // Without a link selected the fields go nowhere.
  form.SetLinkTarget("#perso");
  ASSERT_TRUE(form.Confirm());

  TIniManager& saved = GlobalData().IniSrv;
  EXPECT_EQ(saved.ReadInteger("Nets", "Count", -1), 2);
  EXPECT_EQ(saved.ReadString("Fabbrica", "CountLinks", ""), "1");
  EXPECT_EQ(saved.ReadString("Fabbrica", "Link1", ""), "Piazzetta|#piazzetta|più piccola|1");
  // The network without servers and links keeps its name only.
  EXPECT_EQ(saved.ReadString("Nets", "Net2", ""), "Sola");
  EXPECT_FALSE(saved.ValueExists("Sola", "Nick1"));

  // Edits after OK are dropped by "Annulla", which reads the user's file.
  form.NewLink();
  form.Cancel();
  EXPECT_EQ(GlobalData().Networks().LinkCount("fabbrica"), 1);
  EXPECT_EQ(GlobalData().Networks().LinkString("fabbrica", 0), "Piazzetta|#piazzetta|più piccola|1");
}

TEST_F(ServerLinksFormTest, AnEmptyTableSelectsNothingAndOffersNoNewLink) {
  home.WriteFile("srv.dll", "[Nets]\nCount=0\n");
  TServerLinksForm form;
  EXPECT_EQ(form.Selected().kind, TNodeKind::None);
  EXPECT_FALSE(form.CanAddLink());
  form.NewLink();
  EXPECT_TRUE(form.Table().Networks().empty());
}

// A server the factory table lacks is reached by adding it here: a new
// network with its server, saved to srv.dll and read back as the connection
// dialog will list it.
TEST_F(ServerLinksFormTest, ANetworkAndAServerAddedAreSavedAndReadBack) {
  TServerLinksForm form;
  const auto network = form.NewNetwork();
  EXPECT_EQ(network.kind, TNodeKind::Network);
  EXPECT_EQ(form.NodeText(network), "Rete1");
  EXPECT_TRUE(form.NetworkPageShown());
  EXPECT_TRUE(form.Rename(network, "  Casa  "));
  TNetParameters identity;
  identity.firstNick = "gatto";
  identity.userName = "micio";
  form.SetNetworkParameters(identity);

  const auto server = form.NewServer();
  EXPECT_EQ(server, (TServerLinksForm::TNode{TNodeKind::Server, 2, 0}));
  EXPECT_TRUE(form.ServerPageShown());
  EXPECT_TRUE(form.Rename(server, "Mio|server"));  // the bar would split the entry
  form.SetServerAddress(" irc.casa.example ");
  form.SetServerPort("6697");
  ASSERT_EQ(form.Problem(), "");
  ASSERT_TRUE(form.Confirm());

  EXPECT_EQ(GlobalData().IniSrv.ReadString("Casa", "Server1", ""), "Mioserver|irc.casa.example|6697");
  form.Cancel();  // reads srv.dll again
  const TServerNetworks& table = GlobalData().Networks();
  ASSERT_EQ(table.ServerCount(), 2);
  EXPECT_EQ(table.ServerString(1), "Casa|Mioserver|irc.casa.example|6697");
  TNetParameters read;
  ASSERT_TRUE(table.NetworkParameters("casa", read));
  EXPECT_EQ(read.firstNick, "gatto");
  EXPECT_EQ(read.userName, "micio");
}

TEST_F(ServerLinksFormTest, NamesThatCannotBeKeptAreRefusedAndBadServersStopTheSave) {
  TServerLinksForm form;
  const TServerLinksForm::TNode second{TNodeKind::Network, 1, -1};
  for (const char* refused : {"FABBRICA", "Nets", "a[b]", "", "   "}) {
    SCOPED_TRACE(refused);
    EXPECT_FALSE(form.Rename(second, refused));
    EXPECT_EQ(form.NodeText(second), "Sola");
  }
  EXPECT_TRUE(form.Rename(second, "sola"));  // its own name in another case

  struct Case {
    const char* address;
    const char* port;
    const char* problem;  // part of the message; "" when it saves
  };
  const Case cases[] = {
      {"irc.example", "6667", ""},     {"", "6667", "indirizzo valido"},   {"a b", "6667", "indirizzo valido"},
      {"a|b", "6667", "indirizzo valido"}, {"irc.example", "0", "porta"}, {"irc.example", "65536", "porta"},
      {"irc.example", "66x", "porta"}, {"irc.example", "", "porta"},
      {"::1", "6667", ""},             {"[::1]", "6667", ""},              {"[::1]:7000", "6667", ""},
      {"[::1", "6667", "indirizzo valido"}, {"irc.example:abc", "6667", "indirizzo valido"},
      // Secure ports, and what only looks like one.
      {"irc.example", "+6697", ""},    {"irc.example:+6697", "6667", ""},  {"[::1]:+6697", "", "porta"},
      {"irc.example", "+", "porta"},   {"irc.example", "++6697", "porta"}, {"irc.example", "+0", "porta"},
      {"irc.example", "+ 6697", "porta"}, {"irc.example:+", "6667", "indirizzo valido"},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(std::string(c.address) + ":" + c.port);
    form.Select({TNodeKind::Server, 0, 0});
    form.SetServerAddress(c.address);
    form.SetServerPort(c.port);
    form.Select({TNodeKind::Network, 1, -1});
    const std::string problem = form.Problem();
    if (*c.problem == 0) {
      EXPECT_EQ(problem, "");
      continue;
    }
    EXPECT_NE(problem.find(c.problem), std::string::npos) << problem;
    // The server concerned is selected, for the user to correct.
    EXPECT_EQ(form.Selected(), (TServerLinksForm::TNode{TNodeKind::Server, 0, 0}));
  }
}

// "Connessione sicura (TLS)" of a server is the "+" of the port it uses;
// what the box and the fields made of it is what srv.dll keeps.
TEST_F(ServerLinksFormTest, TheSecureBoxPutsThePlusOnTheServersPort) {
  TServerLinksForm form;
  EXPECT_FALSE(form.ServerSecure());  // a network is selected: no server, no box
  form.SetServerSecure(true);
  EXPECT_EQ(form.Table().Networks()[0].servers[0].port, "6667");

  form.Select({TNodeKind::Server, 0, 0});
  EXPECT_FALSE(form.ServerSecure());
  form.SetServerSecure(true);
  EXPECT_EQ(form.SelectedServer()->port, "+6667");
  EXPECT_TRUE(form.ServerSecure());
  form.SetServerSecure(false);
  EXPECT_EQ(form.SelectedServer()->port, "6667");

  struct Typed {
    const char* address;
    const char* port;
    bool secure;
  };
  const Typed typed[] = {{"irc.example", "+6697", true},      {"irc.example", " +6697 ", true},
                         {"irc.example", "+", true},          {"irc.example", "6697", false},
                         {"irc.example:+7000", "6667", true}, {"irc.example:7000", "+6697", false}};
  for (const Typed& t : typed) {
    SCOPED_TRACE(std::string(t.address) + " " + t.port);
    form.SetServerAddress(t.address);
    form.SetServerPort(t.port);
    EXPECT_EQ(form.ServerSecure(), t.secure);
  }
  // With a port in the address, the "+" goes there.
  form.SetServerSecure(true);
  EXPECT_EQ(form.SelectedServer()->address, "irc.example:+7000");
  EXPECT_EQ(form.SelectedServer()->port, "+6697");

  form.SetServerAddress("irc.example");
  form.SetServerPort("6697");
  form.SetServerSecure(true);
  ASSERT_EQ(form.Problem(), "");
  ASSERT_TRUE(form.Confirm());
  EXPECT_EQ(GlobalData().IniSrv.ReadString("Fabbrica", "Server1", ""), "Uno|irc.example|+6697");
  form.Cancel();
  form.Select({TNodeKind::Server, 0, 0});
  EXPECT_TRUE(form.ServerSecure());  // a stored secure server shows ticked
}

// "Certificato client (PEM)": the path as the user gave it, kept with the
// network; only what a stored entry cannot hold is dropped.
TEST_F(ServerLinksFormTest, TheClientCertificateIsKeptWithItsNetwork) {
  struct Case {
    const char* typed;
    const char* kept;
  };
  const Case cases[] = {
      {"/home/anna/.certificati/murmel.pem", "/home/anna/.certificati/murmel.pem"},
      {"certificati/mio certificato.pem", "certificati/mio certificato.pem"},  // relative stays relative
      {"~/murmel.pem", "~/murmel.pem"},
      {"  /tmp/a.pem  ", "/tmp/a.pem"},
      {"/tmp/a\n.pem\r", "/tmp/a.pem"},
      {"", ""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.typed);
    TServerLinksForm form;
    form.Select({TNodeKind::Server, 0, 0});
    form.SetNetworkClientCertificate("/altrove.pem");  // only a network's page has the field
    form.Select({TNodeKind::Network, 0, -1});
    form.SetNetworkClientCertificate(c.typed);
    EXPECT_EQ(form.SelectedNetwork()->clientCertificate, c.kept);
    ASSERT_TRUE(form.Confirm());
    EXPECT_EQ(GlobalData().NetworkClientCertificate("Fabbrica"), c.kept);
    form.Cancel();
    EXPECT_EQ(form.Table().Networks()[0].clientCertificate, c.kept);
    EXPECT_EQ(form.Table().Networks()[1].clientCertificate, "");
  }
}

// "Account", "Password" and "Solo con accesso (SASL)" of a network's page:
// kept with that network only, without what a stored entry cannot hold;
// OK writes them, a SASL password making srv.dll the user's only.
TEST_F(ServerLinksFormTest, TheSaslLoginIsKeptWithItsNetwork) {
  struct Case {
    const char* account;
    const char* password;
    bool required;
    std::string keptAccount, keptPassword;
    int mode;
  };
  const Case cases[] = {
      {"anna", "s3greta", true, "anna", "s3greta", 0600},
      {"  anna\n", "con  due spazi", false, "anna", "con  due spazi", 0600},  // a password keeps its blanks
      {"an\rna", "a\nc\r", true, "anna", "ac", 0600},
      {"", "", true, "", "", 0644},
      {"anna", "", false, "anna", "", 0644},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.account);
    home.WriteFile("srv.dll", "[Nets]\nCount=2\nNet1=Fabbrica\nNet2=Altra\n"
                              "[Fabbrica]\nCountServers=1\nServer1=Uno|irc.example|6667\n"
                              "[Altra]\nCountServers=1\nServer1=Due|due.example|6667\n");
    ::chmod((home.Path() + "srv.dll").c_str(), 0644);
    TServerLinksForm form;
    // Only a network's page has the fields.
    form.Select({TNodeKind::Server, 0, 0});
    form.SetNetworkSaslAccount("altro");
    form.SetNetworkSaslPassword("altra");
    form.SetNetworkSaslRequired(!c.required);
    form.Select({TNodeKind::Network, 0, -1});
    EXPECT_EQ(form.SelectedNetwork()->saslAccount, "");
    form.SetNetworkSaslAccount(c.account);
    form.SetNetworkSaslPassword(c.password);
    form.SetNetworkSaslRequired(c.required);
    ASSERT_TRUE(form.Confirm());
    struct stat st {};
    ASSERT_EQ(::stat((home.Path() + "srv.dll").c_str(), &st), 0);
    EXPECT_EQ(static_cast<int>(st.st_mode & 0777), c.mode);
    GlobalData().ReloadNetworks();
    const TNetInfo& kept = GlobalData().Networks().Networks()[0];
    EXPECT_EQ(kept.saslAccount, c.keptAccount);
    EXPECT_EQ(kept.saslPassword, c.keptPassword);
    EXPECT_EQ(kept.saslRequired, c.required);
    const TNetInfo& other = GlobalData().Networks().Networks()[1];
    EXPECT_EQ(other.saslAccount, "");
    EXPECT_EQ(other.saslPassword, "");
    EXPECT_FALSE(other.saslRequired);
  }
}

TEST_F(ServerLinksFormTest, DeletingAServerOrANetworkTakesItOutOfTheTable) {
  TServerLinksForm form;
  form.Select({TNodeKind::Server, 0, 0});
  ASSERT_TRUE(form.CanDeleteServer());
  form.DeleteServer();
  EXPECT_EQ(form.Selected(), (TServerLinksForm::TNode{TNodeKind::Network, 0, -1}));
  EXPECT_EQ(form.Table().ServerCount(), 0);
  ASSERT_TRUE(form.CanDeleteNetwork());
  form.DeleteNetwork();
  ASSERT_EQ(form.Table().Networks().size(), 1u);
  EXPECT_EQ(form.NodeText(form.Selected()), "Sola");
  // A second new server gets the next free number.
  form.NewServer();
  form.Select({TNodeKind::Network, 0, -1});
  EXPECT_EQ(form.NodeText(form.NewServer()), "Server2");
}

}  // namespace
