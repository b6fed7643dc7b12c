// The server window: what typed lines do, the popup of its notify list and
// the away items of its view's popup.
#include "config/global_data.h"
#include "irc/protocol/dcc_desk.h"
#include "irc/windows/user_form.h"
#include "irc/windows/notify_menu.h"
#include "support/link_fixture.h"

class ServerWindowTest : public LinkFixture {
 protected:
  TServerForm& Form() { return link.ServerWindow(); }

  // Picks the item of that name out of a popup just built, as the user would.
  static void Choose(const std::vector<TPopupItem>& items, const std::string& name) {
    const TPopupItem* item = FindPopupItem(items, name);
    ASSERT_NE(item, nullptr) << name;
    if (item->action) item->action();
  }
};

TEST_F(ServerWindowTest, ClearInAnyCaseEmptiesTheViewAndSendsNothing) {
  for (const char* typed : {"/CLEAR", "CLEAR", "/Clear", "cLeAr", "/clearall"}) {
    Form().AddLine(0, "una riga");
    const std::size_t mark = SentMark();
    Form().ConfirmInput(typed);
    EXPECT_EQ(Form().View().Count(), 0) << typed;
    EXPECT_EQ(SentSince(mark), std::vector<std::string>{}) << typed;
  }
  // "/CLEA" is not it: it runs as a command (unknown, so nothing goes out),
  // and the view keeps its lines.
  Form().AddLine(0, "una riga");
  Form().ConfirmInput("/CLEA");
  EXPECT_GT(Form().View().Count(), 0);
}

// What the interpreter refuses gets the answer a channel window gives,
// here in the server window itself; valid commands and "/CLEAR" get none.
TEST_F(ServerWindowTest, ARefusedLineIsAnsweredInTheServerWindow) {
  struct Case {
    const char* typed;
    bool refused;
  };
  const Case cases[] = {
      {"ciao a tutti", true}, {"/ciao", true}, {"/nick a b", true}, {"/motd x", true},
      {"/", true},            {"away", false}, {"/whois bob", false},
  };
  for (const Case& c : cases) {
    Form().Clear();
    const std::size_t mark = SentMark();
    Form().ConfirmInput(c.typed);
    const bool said = Shows(Form().View(), "*** Comando non valido!");
    EXPECT_EQ(said, c.refused) << c.typed;
    if (c.refused) {
      EXPECT_EQ(Form().View().Count(), 1) << c.typed;
      EXPECT_EQ(SentSince(mark), std::vector<std::string>{}) << c.typed;
    }
  }
}

TEST_F(ServerWindowTest, NotifyPopupActsOncePerSelectedFriend) {
  GlobalData().Write(settings::WhoIsInDialogWnd, true);
  TNotifyMenu menu(link);
  const std::vector<std::string> friends = {"anna", "bob"};

  std::size_t mark = SentMark();
  menu.WhoIs(friends);
  // Not quiet: the who-is dialog opens as the setting wants.
  EXPECT_EQ(SentSince(mark), (std::vector<std::string>{"WHOIS anna", "WHOIS bob"}));
  EXPECT_EQ(RecordedUIServices().whoisDialogs, friends);

  Choose(menu.Items(friends), "NotifyQuery");
  EXPECT_NE(dynamic_cast<TUserForm*>(Window("anna")), nullptr);
  EXPECT_NE(dynamic_cast<TUserForm*>(Window("bob")), nullptr);

  mark = SentMark();
  Choose(menu.Items(friends), "NotifyCtcpClientInfo");
  EXPECT_EQ(SentSince(mark), (std::vector<std::string>{"PRIVMSG anna :\x01" "CLIENTINFO\x01",
                                                        "PRIVMSG bob :\x01" "CLIENTINFO\x01"}));

  Choose(menu.Items({"anna"}), "NotifyDCCConf");
  Choose(menu.Items({"bob"}), "NotifyDCCSend");
  EXPECT_EQ(RecordedDccDesk().offers, (std::vector<std::string>{"conference anna", "send bob"}));

  // Every item, also inside the submenus.
  std::vector<TPopupItem> items = menu.Items(friends);
  for (std::size_t i = 0; i < items.size(); ++i) {
    const TPopupItem item = items[i];  // a copy: the list grows below
    const bool hidden = item.name == "NotifyDCCWBoard" || item.name == "NotifyDCCGame";
    EXPECT_EQ(item.visible, !hidden) << item.name;
    EXPECT_TRUE(item.enabled) << item.name;
    EXPECT_EQ(item.isDefault, item.name == "NotifyWhoIs") << item.name;
    items.insert(items.end(), item.items.begin(), item.items.end());
  }
  EXPECT_NE(FindPopupItem(items, "NotifyDCCGame"), nullptr);
}

TEST_F(ServerWindowTest, AwayItemsUseTheAwayMessageOnlyWhileConnected) {
  GlobalData().Write(settings::AwayMsg, "In pausa caffè");
  std::size_t mark = SentMark();
  for (const char* name : {"SetAway", "UnsetAway", "Settings"}) Choose(Form().ServerPopupItems(), name);
  EXPECT_EQ(SentSince(mark), (std::vector<std::string>{"AWAY :In pausa caffè", "AWAY"}));

  link.Reset();
  const int lines = Form().View().Count();
  for (const char* name : {"SetAway", "UnsetAway"}) Choose(Form().ServerPopupItems(), name);
  // Offline the items do nothing, not even the "not connected" line of typed commands.
  EXPECT_EQ(Form().View().Count(), lines);
}
