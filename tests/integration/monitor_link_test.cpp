// The notify list on a real server that watches nicks for its clients:
// InspIRCd with its monitor module. A friend who connects and quits is
// shown coming and going as soon as the server says so, long before the
// next 65-second poll, and a new connection asks the new server again.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "config/global_data.h"
#include "config/names.h"
#include "config/user_database.h"
#include "irc/desktop_port/recording_ui_services.h"
#include "irc/protocol/presence.h"
#include "irc/protocol/server_link.h"
#include "irc/windows/server_form.h"
#include "platform/event_loop.h"
#include "platform/idle_queue.h"
#include "support/inspircd_server.h"
#include "support/line_tap.h"
#include "support/raw_client.h"
#include "support/test_app.h"
#include "support/view_text.h"

namespace {

bool WaitFor(const std::function<bool()>& done, int ms = 15000) { return platform::RunLoopUntil(done, ms); }

// How many lines of the view contain `text`: a view keeps the lines of
// the connections before.
int CountShown(const TIRCView& view, const std::string& text) {
  int count = 0;
  for (int i = 0; i < view.Count(); ++i) count += view.Line(i).Text().find(text) != std::string::npos;
  return count;
}

// What the link sent through the tap that begins with `head`.
std::vector<std::string> SentBy(const LineTap& tap, const std::string& head) {
  std::vector<std::string> found;
  for (const std::string& line : tap.Sent())
    if (line.rfind(head, 0) == 0) found.push_back(line);
  return found;
}

class MonitorLinkTest : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!InspircdServer::Available()) GTEST_SKIP() << "inspircd is not installed";
    EnsureQtApp();
    home.WriteFile("prefs.ini", "[Server]\nPingTimeout=0\nAutoReconnect=0\n");
    RecreateGlobalData();
    RecordedUIServices().Reset();
    IdleCommands().Clear();
    ASSERT_TRUE(server.Start()) << server.Log();
    auto list = std::make_unique<TIRCUsersList>();
    TIRCUser& friends = list->Add(std::make_unique<TIRCUser>());
    friends.SetName("Amici");
    friends.Active = true;
    friends.Masks = {"*!*@*"};
    friends.Notify = true;
    friends.NotifyNicks = "giulia,nessuno";
    SetUsersList(std::move(list));
    link.SetNetworkName("Prova");
    link.SetServerAddress("127.0.0.1");
    link.SetFirstNick("mario");
    link.SetSecondNick("mario_");
    link.SetUserName("murmel");
  }
  void TearDown() override {
    if (link.Connected()) {
      link.Quit("");
      WaitFor([&] { return !link.Connected(); }, 5000);
    }
    SetUsersList(nullptr);
    IdleCommands().Clear();
  }

  // Connects through `tap` and starts the timers, as the end of the
  // message of the day does.
  void ConnectThrough(LineTap& tap) {
    ASSERT_TRUE(tap.Start(server.Port()));
    link.SetServerPort(std::to_string(tap.Port()));
    const TIRCView& view = link.ServerWindow().View();
    const int motds = CountShown(view, "End of message of the day");
    link.Connect();
    ASSERT_TRUE(WaitFor([&] { return link.Connected(); })) << ViewText(view);
    ASSERT_TRUE(WaitFor([&] { return CountShown(view, "End of message of the day") > motds; })) << ViewText(view);
    link.Presence().StartTimers();
  }

  // A friend connects and quits; the server window's list and lines follow.
  void FriendComesAndGoes() {
    const TChannelMembers& friends = link.ServerWindow().NotifyMembers();
    const TIRCView& view = link.ServerWindow().View();
    const int comings = CountShown(view, "giulia\x0F \xC3\xA8 in\x03" "5 Prova");
    const int goings = CountShown(view, "giulia\x0F ha lasciato\x03" "5 Prova");
    ASSERT_EQ(friends.Count(), 0);
    RawClient giulia;
    ASSERT_TRUE(giulia.Connect(server.Port()) && giulia.Register("giulia"));
    ASSERT_TRUE(WaitFor([&] { return friends.Find("giulia") != nullptr; })) << ViewText(link.ServerWindow().View());
    RawClient asker;
    ASSERT_TRUE(asker.Connect(server.Port()) && asker.Register("chiede"));
    EXPECT_EQ(friends.Find("giulia")->Address, Trim(UserHostOf(asker, "giulia")));
    EXPECT_EQ(CountShown(view, "giulia\x0F \xC3\xA8 in\x03" "5 Prova"), comings + 1);
    EXPECT_EQ(friends.Count(), 1);

    giulia.Send("QUIT :a dopo");
    ASSERT_FALSE(giulia.WaitFor("ERROR", 10000).empty());
    EXPECT_TRUE(WaitFor([&] { return friends.Find("giulia") == nullptr; })) << ViewText(view);
    EXPECT_EQ(CountShown(view, "giulia\x0F ha lasciato\x03" "5 Prova"), goings + 1);
  }

  TempHome home;
  InspircdServer server;
  TIRCServerLink link;
};

TEST_F(MonitorLinkTest, FriendsAreShownAsTheServerSeesThemComeAndGo) {
  LineTap tap;
  ConnectThrough(tap);
  EXPECT_GT(link.Features().MonitorLimit(), 0u);
  ASSERT_TRUE(WaitFor([&] { return !SentBy(tap, "MONITOR").empty(); }));
  FriendComesAndGoes();
  EXPECT_EQ(SentBy(tap, "MONITOR"), std::vector<std::string>{"MONITOR + giulia,nessuno"});
  // Nothing was polled. This server names the nick alone (730 without
  // the address): the address is asked for, once.
  EXPECT_EQ(SentBy(tap, "ISON"), std::vector<std::string>{});
  EXPECT_EQ(SentBy(tap, "USERHOST"), std::vector<std::string>{"USERHOST giulia"});
  EXPECT_EQ(link.Presence().MonitoredCount(), 2u);

  // A new connection, with the friend already on: the server knows nothing
  // of the last connection's watch, is asked again, and its answer says
  // the friend is on.
  link.Quit("");
  ASSERT_TRUE(WaitFor([&] { return !link.Connected(); }));
  RawClient giulia;
  ASSERT_TRUE(giulia.Connect(server.Port()) && giulia.Register("giulia"));
  LineTap second;
  ConnectThrough(second);
  ASSERT_TRUE(WaitFor([&] { return !SentBy(second, "MONITOR").empty(); }));
  EXPECT_EQ(SentBy(second, "MONITOR"), std::vector<std::string>{"MONITOR + giulia,nessuno"});
  const TChannelMembers& friends = link.ServerWindow().NotifyMembers();
  ASSERT_TRUE(WaitFor([&] { return friends.Find("giulia") != nullptr; })) << ViewText(link.ServerWindow().View());
  EXPECT_EQ(friends.Find("giulia")->Address, Trim(UserHostOf(giulia, "giulia")));
  EXPECT_EQ(SentBy(second, "USERHOST"), std::vector<std::string>{"USERHOST giulia"});
  EXPECT_EQ(SentBy(second, "ISON"), std::vector<std::string>{});
  giulia.Send("QUIT :a dopo");
  EXPECT_TRUE(WaitFor([&] { return friends.Find("giulia") == nullptr; })) << ViewText(link.ServerWindow().View());
}

}  // namespace
