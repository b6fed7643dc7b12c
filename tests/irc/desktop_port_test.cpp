// The engine and the main bar's behaviour against a recording desktop, with
// no widgets anywhere in the program: each thing a user does (a menu item,
// a button, a typed command, a line from the server) must reach the one
// desktop the engine was given, as the request that belongs to it.
#include <gtest/gtest.h>

#include <functional>
#include <memory>
#include <optional>

#include "config/global_data.h"
#include "dcc/dcc_negotiation.h"
#include "dcc/dcc_window.h"
#include "irc/commands/command_interpreter.h"
#include "irc/protocol/server_link.h"
#include "irc/windows/main_form.h"
#include "platform/event_loop.h"
#include "platform/idle_queue.h"
#include "support/link_fixture.h"
#include "support/recording_desktop.h"

namespace {

using Calls = std::vector<std::string>;

class DesktopPortTest : public LinkFixture {
 protected:
  void SetUp() override {
    LinkFixture::SetUp();
    main.AddLink(std::move(owned));
  }
  void TearDown() override {
    CloseAllDccWindows();
    platform::RunLoopUntilIdle(100);
    LinkFixture::TearDown();
  }
  // What the desktop was asked while `action` ran.
  Calls CallsOf(const std::function<void()>& action) {
    desktop.calls.clear();
    RecordedUIServices().Reset();
    action();
    return desktop.calls;
  }

  TRecordingDesktop desktop;
  TInstalledDesktop installed{desktop};
  TMainForm main{desktop};
};

TEST_F(DesktopPortTest, ALinkOfTheMainBarGetsItsServerWindowFromTheDesktop) {
  EXPECT_EQ(desktop.calls, Calls{"LinkCreated"});
  EXPECT_EQ(desktop.linksCreated, std::vector<const TIRCServerLink*>{&link});
}

TEST_F(DesktopPortTest, MenuItemsAndButtonsOpenTheirDialogOrAskTheMainWindow) {
  const struct {
    TMainItem item;
    Calls calls;
    std::optional<std::string> answer = std::nullopt;  // to a question asked first
  } cases[] = {
      {TMainItem::ConnectionOpts, {"ConnectionDialog connect"}},
      {TMainItem::Options, {"Options"}},
      {TMainItem::Protections, {"Protections"}},
      {TMainItem::View_ServerList, {"ServerLinks"}},
      {TMainItem::About, {"About"}},
      {TMainItem::AboutTheAuthor, {"AboutAuthor"}},
      {TMainItem::CmdInvite, {"InviteDialog |"}},
      {TMainItem::CmdWhois, {"WhoisDialog bob"}, "bob"},
      {TMainItem::CmdWhois, {}},  // no nick given
      {TMainItem::Users, {"UserList |"}},
      {TMainItem::UserListButton, {"UserList |"}},
      {TMainItem::WindowCascade, {"Cascade"}},
      {TMainItem::WindowTileHorizontal, {"Tile horizontally"}},
      {TMainItem::WindowTileVertical, {"Tile vertically"}},
      {TMainItem::WindowArrangeIcons, {"ArrangeIcons"}},
      {TMainItem::MinimizeApplication, {"Minimize"}},
      {TMainItem::SearchWeb, {"WebSearch"}},
      {TMainItem::FileExit, {"Exit"}},
      {TMainItem::CloseMainWindow, {"Exit"}},
      // Served by the services, not by the main window or a dialog.
      {TMainItem::HELP_Upgrade, {}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.item));
    EXPECT_EQ(CallsOf([&] {
                RecordedUIServices().answers.push_back(c.answer);
                main.Run(c.item);
              }),
              c.calls);
  }
  // Exit only asks the desktop, which quits the links itself before it ends
  // the program.
  EXPECT_TRUE(link.Connected());
}

TEST_F(DesktopPortTest, ItemsServedByTheServicesReachTheDesktopsServices) {
  GlobalData().IniWeb.WriteString("Web", "GoTo", "www.example.org");
  const struct {
    TMainItem item;
    std::optional<std::string> answer;  // to the question asked first, if any
    std::function<bool(const TRecordingUIServices&)> reached;
  } cases[] = {
      {TMainItem::HELP_Upgrade, std::nullopt, [](const auto& s) { return s.versionChecks == 1; }},
      {TMainItem::CmdAway, "fuori", [](const auto& s) { return s.questions.size() == 1; }},
      {TMainItem::HELP_GoToWeb, std::nullopt, [](const auto& s) { return s.addresses == Calls{"www.example.org"}; }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(static_cast<int>(c.item));
    const Calls calls = CallsOf([&] {
      RecordedUIServices().answers.push_back(c.answer);
      main.Run(c.item);
    });
    EXPECT_TRUE(calls.empty());
    EXPECT_TRUE(c.reached(RecordedUIServices()));
  }
}

// The dialogs' answers are what the main bar acts on.
TEST_F(DesktopPortTest, TheAnswersOfTheDialogsActOnTheCurrentLink) {
  desktop.inviteAnswer = std::make_pair(std::string("anna"), std::string("#piazza"));
  std::size_t mark = SentMark();
  main.Run(TMainItem::CmdInvite);
  EXPECT_EQ(SentSince(mark), Calls{"INVITE anna #piazza"});

  desktop.connectionAnswer = [](TConnectionValues& values, bool, bool) {
    values.firstNick = "Altro";
    return TConnectionResult::Ok;
  };
  main.Run(TMainItem::ConnectionOpts);
  EXPECT_EQ(GlobalData().Read(settings::FirstNick), "Altro");

  desktop.connectionAnswer = [](TConnectionValues& values, bool, bool) {
    values.firstNick = "Annullato";
    return TConnectionResult::Cancel;
  };
  main.Run(TMainItem::ConnectionOpts);
  EXPECT_EQ(GlobalData().Read(settings::FirstNick), "Altro");

  // The favourites popup is rebuilt only after the favourite links dialog
  // was confirmed.
  main.IdleTurn();
  ASSERT_TRUE(main.Favourites().empty());
  TIniManager& table = GlobalData().IniSrv;
  table.WriteString("Nets", "Count", "1");
  table.WriteString("Nets", "Net1", "TestNet");
  table.WriteString("TestNet", "CountLinks", "1");
  table.WriteString("TestNet", "Link1", "Piazza|#piazza|Si chiacchiera|1");
  GlobalData().ReloadNetworks();
  for (const bool confirmed : {false, true}) {
    desktop.serverLinksConfirmed = confirmed;
    main.Run(TMainItem::View_ServerList);
    main.IdleTurn();
    EXPECT_EQ(main.Favourites().size(), confirmed ? 1u : 0u) << confirmed;
  }
}

// After "Connetti" the keys go to the connection's server window, not back to
// the main bar the dialog came from; OK and Cancel leave the windows alone.
TEST_F(DesktopPortTest, ConnectingFromTheConnectionDialogTurnsToTheServerWindow) {
  const struct {
    TConnectionResult answer;
    Calls expected;
  } cases[] = {
      {TConnectionResult::Connect, {"ConnectionDialog connect", "ShowServerWindow"}},
      {TConnectionResult::Ok, {"ConnectionDialog connect"}},
      {TConnectionResult::Cancel, {"ConnectionDialog connect"}},
  };
  for (const auto& c : cases) {
    desktop.connectionAnswer = [&c](TConnectionValues& values, bool, bool) {
      values.address = "127.0.0.1";
      values.port = "1";
      return c.answer;
    };
    EXPECT_EQ(CallsOf([&] { main.Run(TMainItem::ConnectionOpts); }), c.expected) << static_cast<int>(c.answer);
  }
}

TEST_F(DesktopPortTest, TypedCommandsAndServerLinesOpenWindowsAndDialogsAndArrangeThem) {
  home.WriteFile("prefs.ini", "[WhoIs]\nWhoIsInDialogWnd=1\n");
  const struct {
    const char* typed;  // run in the server window
    const char* received;  // or a line from the server
    Calls calls;
  } cases[] = {
      {"/cascade", nullptr, {"Cascade"}},
      {"/tile", nullptr, {"Tile horizontally"}},
      {"/tile v", nullptr, {"Tile vertically"}},
      {"/exit", nullptr, {"Exit"}},
      {"/query anna", nullptr, {"CreateView query"}},
      {"/query anna", nullptr, {}},  // the window is there already
      {"/whois bob", nullptr, {"WhoisDialog bob"}},
      {nullptr, ":me!user@host JOIN :#piazza", {"CreateView channel"}},
      {nullptr, ":bruno!b@h PRIVMSG me :ciao", {"CreateView query"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed ? c.typed : c.received);
    EXPECT_EQ(CallsOf([&] {
                if (c.typed) {
                  EXPECT_TRUE(ExecuteCommand(link, "", c.typed));
                } else {
                  Recv(c.received);
                  Sync();
                }
              }),
              c.calls);
  }
}

TEST_F(DesktopPortTest, AStrangersMessageInTheBackgroundFlashesTheTaskbarUntilTheProgramIsActive) {
  main.ApplicationActivated(false);
  EXPECT_EQ(CallsOf([&] {
              Recv(":carla!c@h PRIVMSG me :ci sei?");
              Sync();
            }),
            (Calls{"CreateView query", "Flash on"}));
  EXPECT_EQ(CallsOf([&] { main.ApplicationActivated(true); }), Calls{"Flash off"});
}

TEST_F(DesktopPortTest, AQuitLinkLeavesTheDesktopWithItsServerWindow) {
  std::weak_ptr<int> alive = link.AliveToken();
  const TIRCServerLink* quitting = &link;
  desktop.calls.clear();
  EXPECT_TRUE(ExecuteCommand(link, "", "/quit a domani"));
  EXPECT_TRUE(platform::RunLoopUntil([&] { return alive.expired(); }, 3000));
  EXPECT_EQ(desktop.calls, Calls{"LinkClosing"});
  EXPECT_EQ(desktop.linksClosing, std::vector<const TIRCServerLink*>{quitting});
}

// DCC windows get their pixels from the same desktop, and its questions.
TEST_F(DesktopPortTest, ADccOfferOpensItsWindowThroughTheDesktop) {
  TDccNegotiation dcc(desktop.DccDialogs(), [] { return std::unique_ptr<TConferenceComponent>(); });
  EXPECT_EQ(CallsOf([&] { ExecuteCommand(link, "", "/dcc bob chat"); }), Calls{"CreateView dcc chat"});
  EXPECT_EQ(OpenDccWindowCount(), 1);
  // Another user's offer asks the desktop's DCC questions first.
  desktop.dccDialogs.acceptChats = false;
  CallsOf([&] {
    Recv(":bob!bob@example.org PRIVMSG me :\x01" "DCC CHAT chat 2130706433 5000\x01");
    Sync();
    IdleCommands().ExecutePending();
  });
  EXPECT_EQ(desktop.dccDialogs.chatQuestions.size(), 1u);
  EXPECT_EQ(OpenDccWindowCount(), 1);  // declined: no window
}

}  // namespace
