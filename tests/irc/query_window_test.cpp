// The query window: its who-is panel filled by the replies of a quiet
// who-is, its popup, its log following the partner's nick, and how it opens.
#include <filesystem>

#include "config/global_data.h"
#include "config/user_database.h"
#include "irc/commands/command_interpreter.h"
#include "irc/desktop_port/window_factory.h"
#include "irc/protocol/dcc_desk.h"
#include "irc/state/target_list.h"
#include "irc/windows/user_form.h"
#include "irc/windows/query_menus.h"
#include "support/link_fixture.h"
#include "support/recording_desktop.h"
#include "support/test_app.h"
#include "text/message_categories.h"

// Helpers that act as the user would: open a query through the command line and pick popup items
// by name.
class QueryWindowTest : public LinkFixture {
 protected:
  // Picks the popup item of that name, as the user would.
  static void Choose(TQueryMenu& menu, const std::string& name) {
    // The items are copied into a local vector because FindPopupItem returns a pointer into it,
    // and that pointer must stay valid while the action runs. A failed ASSERT leaves only this
    // helper, not the calling test.
    const std::vector<TPopupItem> items = menu.Items();
    const TPopupItem* item = FindPopupItem(items, name);
    ASSERT_NE(item, nullptr) << name;
    ASSERT_TRUE(item->action) << name;
    item->action();
  }

  // A query the user opened: nothing is known about the partner yet.
  TUserForm& Open(const std::string& nick) {
    // An empty window name runs /QUERY from no particular window; the new window is then looked up
    // under the partner's nick and assumed to be a TUserForm.
    ExecuteCommand(link, "", "/QUERY " + nick);
    auto* window = static_cast<TUserForm*>(Window(nick));
    EXPECT_NE(window, nullptr);
    return *window;
  }
};

TEST_F(QueryWindowTest, WhoIsFillsThePanelQuietlyAndShowsItAtTheEnd) {
  // A who-is dialog would open on a plain who-is; the window's is quiet.
  GlobalData().Write(settings::WhoIsInDialogWnd, true);
  TUserForm& anna = Open("anna");
  const TWhoisPanel& panel = anna.WhoisPanel();
  // The count is taken before the request so the test can check afterwards that the window's
  // waiter has gone.
  const std::size_t waiters = link.Waiters().Count();
  TQueryMenu(link, anna).WhoIs();
  EXPECT_TRUE(Sent("WHOIS anna"));
  EXPECT_TRUE(RecordedUIServices().whoisDialogs.empty());
  // Before any reply arrives, the idle field still holds its initial text.
  EXPECT_EQ(panel.IdleTime, "Non pervenuto");
  EXPECT_FALSE(panel.Visible());

  // Every reply about anna is the window's: none reaches another window.
  for (const char* reply : {":srv 311 me anna ann host.it * :Anna Rossi", ":srv 312 me anna irc.srv.it :Un server",
                            ":srv 317 me anna 3725 1700000000 :seconds idle, signon time",
                            ":srv 319 me anna :@#uno +#due", ":srv 319 me anna :#tre"}) {
    // Replies 311, 312, 317 and 319 are all consumed by the waiter, so nothing is shown in any
    // window.
    EXPECT_EQ(RecvShown(reply), std::vector<TShownLine>{}) << reply;
    EXPECT_FALSE(panel.Visible()) << "only the end of the who-is shows the panel";
  }
  EXPECT_EQ(RecvShown(":srv 318 me anna :End of WHOIS list."), std::vector<TShownLine>{});
  EXPECT_TRUE(panel.Visible());
  EXPECT_EQ(panel.UserName, "ann");
  EXPECT_EQ(panel.HostName, "host.it");
  EXPECT_EQ(panel.RealName, "Anna Rossi");
  EXPECT_EQ(panel.ServerInfo, "irc.srv.it ( Un server )");
  // 3725 seconds = 3600 + 120 + 5, that is one hour, two minutes and five seconds.
  EXPECT_EQ(panel.IdleTime, "1 ora, 2 minuti, 5 secondi");
  // The two 319 replies are joined, and each channel is followed by a space.
  EXPECT_EQ(panel.Channels, "@#uno +#due #tre ");
  EXPECT_FALSE(panel.IrcOpVisible);
  EXPECT_EQ(anna.Subtitle(), "ann@host.it");
  // The waiter ended with the who-is: later replies are the dispatcher's.
  EXPECT_EQ(link.Waiters().Count(), waiters);
  // The same 311 reply, arriving after the 318, now reaches the dispatcher and is shown.
  EXPECT_NE(RecvShown(":srv 311 me anna ann host.it * :Anna Rossi"), std::vector<TShownLine>{});
}

TEST_F(QueryWindowTest, AKnownSubtitleStaysAndRepliesAboutOthersPassBy) {
  Recv(":bob!b@h PRIVMSG me :ciao");
  auto& bob = static_cast<TUserForm&>(*Window("bob"));
  TQueryMenu(link, bob).WhoIs();
  // A who-is of somebody else (the user's own, typed meanwhile) is not taken.
  EXPECT_NE(RecvShown(":srv 311 me carl c h * :Carlo"), std::vector<TShownLine>{});
  Recv(":srv 311 me bob bobby altro.host * :Roberto");
  Recv(":srv 318 me bob :End of WHOIS list.");
  // The subtitle was set from bob's first message (b@h), so the host in the 311 does not replace
  // it. The panel still takes the new user name.
  EXPECT_EQ(bob.Subtitle(), "b@h");
  EXPECT_EQ(bob.WhoisPanel().UserName, "bobby");
}

TEST_F(QueryWindowTest, TheOperatorLineShowsOnlyWhenTheLastWhoIsSaidSo) {
  TUserForm& anna = Open("anna");
  const TWhoisPanel& panel = anna.WhoisPanel();
  TQueryMenu menu(link, anna);
  menu.WhoIs();
  Recv(":srv 313 me anna :is an IRC operator");
  Recv(":srv 318 me anna :End of WHOIS list.");
  EXPECT_TRUE(panel.IrcOpVisible);
  EXPECT_EQ(panel.IrcOp, "is an IRC operator");
  // "Chi è ?" while the panel shows only hides it.
  const std::size_t mark = SentMark();
  // A request made while the panel is shown only hides the panel and sends nothing; the next call
  // starts a real who-is.
  menu.WhoIs();
  EXPECT_FALSE(panel.Visible());
  EXPECT_EQ(SentSince(mark), std::vector<std::string>{});
  // The next who-is no longer finds anna an operator.
  menu.WhoIs();
  // Starting a new request clears the operator line before any reply comes in.
  EXPECT_FALSE(panel.IrcOpVisible);
  Recv(":srv 317 me anna 12 1700000000 :seconds idle");
  Recv(":srv 318 me anna :End of WHOIS list.");
  EXPECT_TRUE(panel.Visible());
  EXPECT_FALSE(panel.IrcOpVisible);
  EXPECT_EQ(panel.IdleTime, "12 secondi");
}

TEST_F(QueryWindowTest, ANickThatLeftIrcGivesTheErrorLineAndNoPanel) {
  TUserForm& anna = Open("anna");
  TQueryMenu menu(link, anna);
  menu.WhoIs();
  EXPECT_EQ(RecvShown(":srv 401 me anna :No such nick/channel"),
            (std::vector<TShownLine>{{"anna", mcError, "***^C2 anna^O No such nick/channel"}}));
  Recv(":srv 318 me anna :End of WHOIS list.");
  EXPECT_FALSE(anna.WhoisPanel().Visible());
  // The flag was for that request only.
  menu.WhoIs();
  Recv(":srv 318 me anna :End of WHOIS list.");
  EXPECT_TRUE(anna.WhoisPanel().Visible());
}

TEST_F(QueryWindowTest, AWindowClosedWhileItsWhoIsRunsLeavesTheRepliesToTheDispatcher) {
  TUserForm& anna = Open("anna");
  TQueryMenu(link, anna).WhoIs();
  anna.Close();
  ASSERT_EQ(Window("anna"), nullptr);
  // With the window gone, the 311 is shown once by the dispatcher as an ordinary reply.
  const std::vector<TShownLine> shown = RecvShown(":srv 311 me anna ann host.it * :Anna Rossi");
  ASSERT_EQ(shown.size(), 1u);
  EXPECT_EQ(shown[0].category, mcReply);
}

TEST_F(QueryWindowTest, ASecondRequestTakesOverFromTheFirst) {
  TUserForm& anna = Open("anna");
  TQueryMenu menu(link, anna);
  const std::size_t waiters = link.Waiters().Count();
  menu.WhoIs();
  // Both calls send a request. The second waiter takes the replies, so only its 319 fills the
  // panel.
  menu.WhoIs();  // the panel is still hidden: another request
  Recv(":srv 319 me anna :#uno");
  Recv(":srv 318 me anna :End of WHOIS list.");
  EXPECT_EQ(anna.WhoisPanel().Channels, "#uno ");
  // The first waiter gives up at the next event it is offered.
  Recv(":srv PING :x");
  EXPECT_EQ(link.Waiters().Count(), waiters);
}

TEST_F(QueryWindowTest, PopupItemsReachThePartner) {
  TUserForm& anna = Open("anna");
  TQueryMenu menu(link, anna);
  const struct {
    const char* item;
    const char* sent;  // a line the server gets, or none
    const char* offer;  // a DCC offer the desktop is asked for, or none
  } cases[] = {
      {"CTCP_Ping", "PRIVMSG anna :\x01PING ", nullptr},
      {"CTCP_Version", "PRIVMSG anna :\x01VERSION\x01", nullptr},
      {"CTCP_Finger", "PRIVMSG anna :\x01" "FINGER\x01", nullptr},
      {"CTCP_Time", "PRIVMSG anna :\x01TIME\x01", nullptr},
      {"CTCP_ClientInfo", "PRIVMSG anna :\x01" "CLIENTINFO\x01", nullptr},
      {"CTCP_UserInfo", "PRIVMSG anna :\x01USERINFO\x01", nullptr},
      {"DCC_SendFile", nullptr, "send anna"},
      {"DCC_InitiateChat", nullptr, "chat anna"},
      {"DCC_InitiateConf", nullptr, "conference anna"},
  };
  for (const auto& c : cases) {
    // Both recorders are cleared on every row so that each item is judged only by its own effects.
    RecordedUIServices().Reset();
    RecordedDccDesk().Reset();
    const std::size_t mark = SentMark();
    Choose(menu, c.item);
    if (c.sent) EXPECT_TRUE(SentAfter(mark, c.sent)) << c.item;
    else EXPECT_EQ(SentSince(mark), std::vector<std::string>{}) << c.item;
    EXPECT_EQ(RecordedDccDesk().offers, c.offer ? std::vector<std::string>{c.offer} : std::vector<std::string>{})
        << c.item;
  }
}

TEST_F(QueryWindowTest, PopupShapeFollowsTheWindow) {
  TUserForm& anna = Open("anna");
  TQueryMenu menu(link, anna);
  // An item is returned by copy; a missing one records a failure and yields an empty item, so the
  // remaining checks still run.
  auto item = [&](const std::string& name) {
    const std::vector<TPopupItem> items = menu.Items();
    if (const TPopupItem* found = FindPopupItem(items, name)) return *found;
    ADD_FAILURE() << name;
    return TPopupItem{};
  };
  EXPECT_TRUE(item("MENU_WhoIs").isDefault);
  EXPECT_EQ(item("MENU_WhoIs").caption, "Chi è ?");
  EXPECT_FALSE(item("DCC_InitiateWBoard").visible);
  EXPECT_FALSE(item("DCC_InitiateMMind").visible);
  EXPECT_EQ(item("CTCP").caption, "CTCP");
  EXPECT_NE(FindPopupItem(item("CTCP").items, "CTCP_ClientInfo"), nullptr);
  EXPECT_FALSE(item("MENU_Logging").checked);
  // Choosing the logging item toggles it, and its checked mark follows the window's state.
  Choose(menu, "MENU_Logging");
  EXPECT_TRUE(anna.IsLogging());
  EXPECT_TRUE(item("MENU_Logging").checked);
  Choose(menu, "MENU_Logging");
  EXPECT_FALSE(anna.IsLogging());
}

TEST_F(QueryWindowTest, IgnoreAddsThePartnerToTheIgnoredEntry) {
  // A fresh users list is installed for this test and removed at its end; Ignore adds anna!*@*
  // under the entry named "Ignorati".
  SetUsersList(std::make_unique<TIRCUsersList>());
  Recv(":anna!a@h PRIVMSG me :ciao");
  auto& anna = static_cast<TUserForm&>(*Window("anna"));
  TQueryMenu menu(link, anna);
  Choose(menu, "MENU_Ignore");
  const int index = UsersList().IndexOfName("Ignorati");
  ASSERT_GE(index, 0);
  EXPECT_EQ(UsersList().At(index)->Masks, std::vector<std::string>{"anna!*@*"});
  // From now on her messages are ignored.
  Recv(":anna!a@h PRIVMSG me :ci sei?");
  // The message after the ignore no longer appears in anna's window.
  EXPECT_FALSE(Shows(anna.View(), "ci sei?"));
  SetUsersList(nullptr);
}

TEST_F(QueryWindowTest, ThePartnersNewNickMovesTheLog) {
  namespace fs = std::filesystem;
  const std::string logs = home.Path() + "logs/";
  GlobalData().WriteLogPath(logs);
  Recv(":bob!b@h PRIVMSG me :ciao");
  auto& query = static_cast<TUserForm&>(*Window("bob"));
  query.StartLogging();
  Recv(":bob!b@h PRIVMSG me :prima");
  ASSERT_TRUE(fs::exists(logs + "bob.clf"));
  // The partner's NICK renames the log: the file for "rob.ert" is rob_ert.clf, so a dot in the
  // nick does not reach the file name.
  Recv(":bob!b@h NICK :rob.ert");
  // A nick change by anyone other than the partner leaves the query and its log alone.
  Recv(":carl!c@h NICK :dario");  // somebody else: nothing moves
  Recv(":rob.ert!b@h PRIVMSG me :dopo");
  EXPECT_EQ(query.Target(), "rob.ert");
  EXPECT_FALSE(fs::exists(logs + "bob.clf"));
  const std::string log = ReadWholeFile(logs + "rob_ert.clf");
  EXPECT_NE(log.find("prima"), std::string::npos);
  EXPECT_NE(log.find("dopo"), std::string::npos);
}

namespace {

// A window factory whose views record, for each ShowWindow call, whether the window was shown
// minimized.
class ShowRecorder : public TWindowFactory {
 public:
  struct View : TFormView {
    explicit View(ShowRecorder& f) : factory(f) {}
    void ShowWindow(bool minimized, bool) override { factory.minimized.push_back(minimized); }
    void HideWindow() override {}
    ShowRecorder& factory;
  };
  // Each view holds a reference to the factory, so all views must be destroyed before the factory
  // is.
  std::unique_ptr<TFormView> CreateView(TChatForm&) override { return std::make_unique<View>(*this); }
  std::vector<bool> minimized;
};

}  // namespace

// For each setting, a query opened by an incoming message is shown minimized only when IconizeNews
// is set, while a joined channel always opens normally. Resetting the installed desktop before the
// check leaves the recorded calls in place.
TEST_F(QueryWindowTest, IconizeNewsOpensQueriesMinimised) {
  for (const bool iconize : {false, true}) {
    ShowRecorder factory;
    TRecordingDesktop desktop;
    desktop.windows = &factory;
    auto installed = std::make_unique<TInstalledDesktop>(desktop);
    GlobalData().Write(settings::IconizeNews, iconize);
    Recv(":anna!a@h PRIVMSG me :ciao");
    JoinChannel("#c");  // channels open as they are
    installed.reset();
    EXPECT_EQ(factory.minimized, (std::vector<bool>{iconize, false})) << iconize;
    // The targets are removed on each pass while this pass's factory still exists.
    link.Targets().RemoveAll();  // the views go before the factory that made them
  }
}
