// "Collegamenti preferiti": the tree it edits, its new links, and what OK
// and "Annulla" do to the files.
#include "dialogs/server_links_form.h"

#include <gtest/gtest.h>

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

}  // namespace
